#pragma once
// The built tools at a technician's desk: tq7ctl runs in one network namespace (the desk, whose
// host name maps to 127.0.1.1 as on a Debian desktop), tq7sim in another (the LAN), joined by a
// veth pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/network_namespace.h"

namespace landesk {

using namespace std::chrono_literals;
using testsupport::CommandResult;

constexpr const char* kCtl = TQ7CTL_PATH;
constexpr const char* kSim = TQ7SIM_PATH;
constexpr const char* kConfig = TQ7CONFIG_PATH;

constexpr const char* kDeskAddress = "10.77.1.1";
constexpr const char* kLanAddress = "10.77.1.2";

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The line among `lines` that mentions the MAC; empty when none does.
inline std::string LineFor(const std::string& text, const std::string& mac) {
    for (const std::string& line : Lines(text))
        if (line.find(mac) != std::string::npos) return line;
    return {};
}

inline std::string Shown(const CommandResult& result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out + "stderr:\n" + result.err;
}

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        m_desk = std::make_unique<testsupport::NetworkNamespace>();
        m_lan = std::make_unique<testsupport::NetworkNamespace>();
        m_deskLink = m_desk->ConnectTo(*m_lan, std::string(kDeskAddress) + "/24", std::string(kLanAddress) + "/24");
    }
    void TearDown() override { m_simulator.reset(); }

    // Serves the modules from the LAN, on its end of the link unless the options say otherwise.
    void Serve(const std::vector<std::string>& modules,
               const std::vector<std::string>& options = {"--bind", kLanAddress}) {
        std::vector<std::string> argv{kSim};
        argv.insert(argv.end(), options.begin(), options.end());
        for (const std::string& module : modules) {
            argv.push_back("--module");
            argv.push_back(module);
        }
        m_simulator.emplace(m_lan->Spawn(argv));
        ASSERT_TRUE(m_simulator->WaitForLine("ready", 10s)) << m_simulator->Output();
    }

    // Runs the tool at the desk; `timeScale` empty runs it in real time. The tool inherits the
    // environment of this process.
    CommandResult Ctl(const std::vector<std::string>& args, const std::string& input = {},
                      const std::string& timeScale = {}) {
        return CtlOn(*m_desk, args, input, timeScale);
    }
    CommandResult CtlOn(testsupport::NetworkNamespace& host, const std::vector<std::string>& args,
                        const std::string& input = {}, const std::string& timeScale = {}) {
        if (timeScale.empty()) {
            unsetenv("TQ7_TIME_SCALE");
        } else {
            setenv("TQ7_TIME_SCALE", timeScale.c_str(), 1);
        }
        std::vector<std::string> argv{kCtl};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandResult result = host.Exec(argv, input, 120s);
        unsetenv("TQ7_TIME_SCALE");
        return result;
    }

    std::unique_ptr<testsupport::NetworkNamespace> m_desk;
    std::unique_ptr<testsupport::NetworkNamespace> m_lan;
    std::string m_deskLink;
    std::optional<testsupport::BackgroundProcess> m_simulator;
};

}  // namespace landesk
