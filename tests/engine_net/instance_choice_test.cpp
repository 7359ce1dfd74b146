// Each engine instance sends as it was told, through its own interfaces and with its own multicast
// TTL, whatever another instance of the same process was told, also while both are at work.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/time.h"
#include "tests/engine_net/lan_fixture.h"

namespace {

using namespace std::chrono_literals;
using lantest::Converter;
using lantest::Ip;
using lantest::kCollectMessage;

using Listed = std::vector<std::pair<std::string, std::uint32_t>>;  // name, address

// One instance, told how to send, with a window for its runs.
struct Told {
    Told(bool loopbackOnly, std::vector<const char*> names, int ttl) {
        platform::SetTimeScale(0.05);
        EXPECT_EQ(AddpSetLoopbackOnly(handle, loopbackOnly ? 1 : 0), 0);
        EXPECT_EQ(AddpSetInterfaces(handle, names.data(), static_cast<int>(names.size())), 0);
        EXPECT_EQ(AddpSetMulticastTtl(handle, ttl), 0);
    }
    ~Told() { AddpClose(handle); }
    Told(const Told&) = delete;
    Told& operator=(const Told&) = delete;

    Listed Interfaces() const {
        AddpInterface interfaces[kAddpMaxInterfaces];
        const int count = AddpGetLocalInterfaces(handle, interfaces, kAddpMaxInterfaces);
        Listed listed;
        for (int i = 0; i < count; ++i) listed.emplace_back(interfaces[i].name, interfaces[i].address);
        return listed;
    }

    // The MAC's last byte and the local address of every record the run collects within the time.
    std::vector<std::pair<int, std::uint32_t>> Collect(std::chrono::milliseconds time) {
        std::vector<std::pair<int, std::uint32_t>> heard;
        for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
            if (!window.Wait(20ms)) continue;
            AddpDevice device;
            while (AddpGetDevices(handle, &device, 1) == 1) heard.emplace_back(device.mac[5], device.localAddress);
        }
        return heard;
    }

    platform::MessageQueue window;
    AddpHandle handle = AddpOpen(kAddpMagicDigi);
};

// The TTLs the datagrams arrived with, and where they came from.
std::vector<std::pair<std::uint32_t, int>> SourcesAndTtls(const sim::LanSimulator& simulator) {
    std::vector<std::pair<std::uint32_t, int>> seen;
    for (const sim::ReceivedDatagram& datagram : simulator.Received())
        seen.emplace_back(datagram.sourceAddress, datagram.ttl);
    return seen;
}

class InstanceChoice : public lantest::NamespaceTest {};

// One instance searches one of the host's two links, another this computer alone: each finds
// only its own converter, there, with its own TTL on every datagram, runs and requests alike.
TEST_F(InstanceChoice, TwoInstancesSendSideBySideEachAsItWasTold) {
    testsupport::NetworkNamespace lan;
    const std::string first = host->ConnectTo(lan, "10.77.1.1/24", "10.77.1.2/24");
    host->ConnectTo(lan, "10.77.2.1/24", "10.77.2.2/24");
    EXPECT_TRUE(host->RunTestInside([&] {
        auto beyond = lantest::StartSimulatorIn(lan, {"10.77.1.2", "10.77.2.2"}, {Converter(1)});
        auto here = lantest::StartSimulator({}, {Converter(2)});
        Told oneLink(false, {first.c_str()}, 3);
        Told thisComputer(true, {}, 200);
        EXPECT_EQ(oneLink.Interfaces(), (Listed{{first, Ip("10.77.1.1")}}));
        EXPECT_EQ(thisComputer.Interfaces(), (Listed{{"lo", Ip("127.0.0.1")}}));

        ASSERT_EQ(AddpStartDiscovery(oneLink.handle, oneLink.window.Handle(), kCollectMessage, 0), 0);
        ASSERT_EQ(AddpStartDiscovery(thisComputer.handle, thisComputer.window.Handle(), kCollectMessage, 0), 0);
        // A run's worker reads the choice: it stays as it is until the run ends.
        const char* other[] = {"lo"};
        EXPECT_EQ(AddpSetInterfaces(oneLink.handle, other, 1), -1);
        EXPECT_EQ(AddpSetLoopbackOnly(oneLink.handle, 1), -1);
        EXPECT_EQ(AddpSetLoopbackOnly(thisComputer.handle, 0), -1);
        EXPECT_EQ(oneLink.Interfaces(), (Listed{{first, Ip("10.77.1.1")}}));
        using Heard = std::vector<std::pair<int, std::uint32_t>>;
        EXPECT_EQ(oneLink.Collect(300ms), (Heard{{1, Ip("10.77.1.1")}}));
        EXPECT_EQ(thisComputer.Collect(100ms), (Heard{{2, Ip("127.0.0.1")}}));
        AddpStopDiscovery(oneLink.handle);
        AddpStopDiscovery(thisComputer.handle);

        // Requests from two threads at once, each through its own instance.
        AddpDevice atTheLink{};
        AddpDevice atHome{};
        int linkResult = -1;
        int homeResult = -1;
        std::thread linkAsker(
            [&] { linkResult = AddpQueryDevice(oneLink.handle, Converter(1).mac.data(), &atTheLink); });
        std::thread homeAsker(
            [&] { homeResult = AddpQueryDevice(thisComputer.handle, Converter(2).mac.data(), &atHome); });
        linkAsker.join();
        homeAsker.join();
        ASSERT_EQ(linkResult, 0);
        ASSERT_EQ(homeResult, 0);
        EXPECT_EQ(atTheLink.localAddress, Ip("10.77.1.1"));
        EXPECT_EQ(atHome.localAddress, Ip("127.0.0.1"));

        using Seen = std::vector<std::pair<std::uint32_t, int>>;
        EXPECT_EQ(SourcesAndTtls(*beyond), (Seen{{Ip("10.77.1.1"), 3}, {Ip("10.77.1.1"), 3}})) << "run, query";
        EXPECT_EQ(SourcesAndTtls(*here), (Seen{{Ip("127.0.0.1"), 200}, {Ip("127.0.0.1"), 200}})) << "run, query";
    }));
}

}  // namespace
