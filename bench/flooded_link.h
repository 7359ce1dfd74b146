#pragma once
// This computer (the desk, 10.77.1.1/24) with one link to a LAN whose one host, 10.77.1.2, is
// simulated: silent converters there hear the discovery's requests, so a flood can be aimed at
// whoever asked, and answering converters may be added. Network namespaces of its own, as root:
// nothing leaves the machine.

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/lan_simulator.h"
#include "tests/support/network_namespace.h"

namespace bench {

class FloodedLink {
public:
    static constexpr const char* kLanHost = "10.77.1.2";

    // False, with the reason on stderr, when namespaces cannot be made here.
    static bool Possible() {
        std::string why;
        if (testsupport::NamespacesAvailable(why)) return true;
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }

    // The modules answer as the simulator makes them; a silent one is added to hear requests.
    explicit FloodedLink(const std::vector<sim::ModuleDescription>& modules = {}) {
        m_desk.ConnectTo(m_lan, "10.77.1.1/24", std::string(kLanHost) + "/24");
        const auto onTheLan = m_lan.Enter();
        m_host =
            std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{.interfaces = {*sim::ParseIpv4(kLanHost)}});
        sim::ModuleDescription listener;
        listener.mac = {0x00, 0x40, 0x9d, 0xff, 0xff, 0xff};
        m_host->AddModule(listener, {.silent = true});
        for (const sim::ModuleDescription& module : modules) m_host->AddModule(module);
        std::string error;
        if (!m_host->Start(&error)) throw std::runtime_error("simulator: " + error);
    }

    // Programs started while it lives run on the desk.
    [[nodiscard]] testsupport::NetworkNamespace::Entered AtTheDesk() const { return m_desk.Enter(); }

    sim::LanSimulator& Host() { return *m_host; }

    // Forgets the requests heard so far, before a program is started.
    void ForgetRequests() { m_host->ClearReceived(); }
    // Whether a request was heard since, waiting for one up to the time-out.
    bool RequestHeard(std::chrono::milliseconds timeout) const { return m_host->WaitForReceived(1, timeout); }

private:
    testsupport::NetworkNamespace m_desk;
    testsupport::NetworkNamespace m_lan;
    std::unique_ptr<sim::LanSimulator> m_host;
};

}  // namespace bench
