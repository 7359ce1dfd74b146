#pragma once
// plan and apply, the built tool against simulated converters: the tool at the technician's desk,
// the converters on the LAN, each side a network namespace, joined by a veth pair. The simulator
// runs in the test's process so that every datagram that reached the converters can be counted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/lan_simulator.h"
#include "sim/requests.h"
#include "tests/support/network_namespace.h"
#include "tests/tools/lan_desk.h"

namespace planlan {

using namespace std::chrono_literals;
using landesk::Lines;
using landesk::Shown;
using testsupport::CommandResult;

inline constexpr const char* kCtl = TQ7CTL_PATH;
inline constexpr const char* kDeskAddress = "10.77.2.1";
inline constexpr const char* kLanAddress = "10.77.2.2";
inline constexpr const char* kPassword = "secret";

inline std::uint32_t Ip(const char* text) { return *sim::ParseIpv4(text); }

inline sim::ModuleDescription Module(std::uint8_t last, const char* ip, const char* name) {
    sim::ModuleDescription module;
    module.mac = {0x00, 0x40, 0x9d, 0x00, 0x00, last};
    module.ipAddress = Ip(ip);
    module.subnetMask = Ip("255.255.0.0");
    module.gateway = Ip("10.77.0.1");
    module.name = name;
    module.modelName = "Digi Connect ME";
    module.password = kPassword;
    return module;
}

class PlanOnTheLan : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        m_desk = std::make_unique<testsupport::NetworkNamespace>();
        m_lan = std::make_unique<testsupport::NetworkNamespace>();
        m_deskLink = m_desk->ConnectTo(*m_lan, std::string(kDeskAddress) + "/24", std::string(kLanAddress) + "/24");
        m_file = std::filesystem::temp_directory_path() / ("tq7ctl-plan-" + std::to_string(getpid()) + ".csv");
    }
    void TearDown() override {
        if (m_simulator) m_simulator->Stop();
        std::filesystem::remove(m_file);
    }

    // The converters answer on the LAN's end of the link; a reboot keeps one quiet for `silence`.
    void Serve(const std::vector<std::pair<sim::ModuleDescription, sim::Faults>>& modules,
               std::chrono::nanoseconds silence = 300ms) {
        m_simulator = std::make_unique<sim::LanSimulator>(
            sim::LanSimulatorOptions{.interfaces = {Ip(kLanAddress)}, .rebootSilence = silence});
        for (const auto& [module, faults] : modules) m_simulator->AddModule(module, faults);
        const auto entered = m_lan->Enter();
        std::string error;
        ASSERT_TRUE(m_simulator->Start(&error)) << error;
    }

    void WritePlan(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }

    // The tool at the desk, with every wait `timeScale` times as long.
    CommandResult Ctl(std::vector<std::string> args, const std::string& input = {}, const char* timeScale = "1") {
        setenv("TQ7_TIME_SCALE", timeScale, 1);
        args.insert(args.begin(), kCtl);
        CommandResult result = m_desk->Exec(args, input, 120s);
        unsetenv("TQ7_TIME_SCALE");
        return result;
    }

    // The request types that reached the converters, discovery requests left out.
    std::vector<int> ConfigurationRequests() const {
        std::vector<int> types;
        for (const sim::ReceivedDatagram& datagram : m_simulator->Received()) {
            const auto request = sim::ParseRequest(kAddpMagicDigi, datagram.bytes);
            if (!request || request->type != 1) types.push_back(request ? request->type : -1);
        }
        return types;
    }

    // How many requests of `type` reached the converters.
    long Requests(int type) const { return std::ranges::count(ConfigurationRequests(), type); }

    std::unique_ptr<testsupport::NetworkNamespace> m_desk;
    std::unique_ptr<testsupport::NetworkNamespace> m_lan;
    std::unique_ptr<sim::LanSimulator> m_simulator;
    std::filesystem::path m_file;
    std::string m_deskLink;
};

}  // namespace planlan
