// Converters one router away, where the group does not reach: asked by address instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/time.h"
#include "tests/engine_net/lan_fixture.h"
#include "tests/support/routed_site.h"

namespace {

using namespace std::chrono_literals;
using lantest::Converter;
using lantest::Ip;
using lantest::kCollectMessage;
using testsupport::RoutedSite;

// Scales the engine's clock so its timers run at a twentieth of their program length; a 200 ms
// program cycle becomes 10 ms of real time.
constexpr double kTimeScale = 0.05;

// Converter(n) at 10.2.0.(20 + n), its address held on the remote subnet's link.
sim::ModuleDescription RemoteConverter(RoutedSite& site, std::uint8_t n) {
    const std::string address = "10.2.0." + std::to_string(20 + n);
    site.Hold(address);
    sim::ModuleDescription module = Converter(n, address.c_str());
    // Replaces the gateway Converter set with the remote side's router address, the way off the
    // converter's own subnet.
    module.gateway = Ip(RoutedSite::kRemoteGateway);
    return module;
}

// Both ends are included, so Block("10.2.0.", 1, 254) yields 254 addresses, and a first above last
// yields an empty list.
std::vector<std::uint32_t> Block(const char* prefix, int first, int last) {
    std::vector<std::uint32_t> addresses;
    for (int host = first; host <= last; ++host) addresses.push_back(Ip((prefix + std::to_string(host)).c_str()));
    return addresses;
}

// Pairs one engine handle with the queue it notifies; the member initializer opens the handle, and
// the destructor closes it, ending any run still going.
struct Asker {
    Asker() { platform::SetTimeScale(kTimeScale); }
    ~Asker() { AddpClose(handle); }

    // Records until the sweep has ended and `after` more has passed; the time the sweep took.
    std::chrono::steady_clock::duration CollectPastSweep(std::vector<AddpDevice>& devices,
                                                         std::chrono::milliseconds after = 500ms) {
        // The 30 s bound ends the loop even if no sweep-done notice ever arrives, in which case
        // the returned duration stays zero.
        const auto start = std::chrono::steady_clock::now();
        auto end = start + 30s;
        std::chrono::steady_clock::duration swept{};
        while (std::chrono::steady_clock::now() < end) {
            const auto message = window.Wait(20ms);
            // Only the first sweep-done notice counts: once swept is set, later notices neither
            // reset the time nor push the end out again.
            if (message && message->first == AddpNotifySweepDone && swept == swept.zero()) {
                swept = std::chrono::steady_clock::now() - start;
                // Moving the end to now plus after keeps collecting replies to the last requests,
                // which can arrive after the sweep itself has ended.
                end = std::chrono::steady_clock::now() + after;
            }
            // Drains the engine's records one at a time on every pass, notice or not, so records
            // that arrive without a notice are still taken.
            AddpDevice device;
            while (AddpGetDevices(handle, &device, 1) == 1) devices.push_back(device);
        }
        return swept;
    }

    platform::MessageQueue window;
    AddpHandle handle = AddpOpen(kAddpMagicDigi);
};

class ByAddress : public ::testing::Test {
protected:
    // The site is only built once the namespace check passes, so every test body can dereference
    // it.
    void SetUp() override {
        std::string why;
        if (!testsupport::NamespacesAvailable(why)) GTEST_SKIP() << why;
        site = std::make_unique<RoutedSite>();
    }
    std::unique_ptr<RoutedSite> site;
};

TEST_F(ByAddress, TheGroupStopsAtTheRouterAndTheBlockFindsEveryConverterWithTheAddressAsked) {
    const std::vector<sim::ModuleDescription> modules{RemoteConverter(*site, 1), RemoteConverter(*site, 2),
                                                      RemoteConverter(*site, 3)};
    const std::string appLink = site->AppLink();
    EXPECT_TRUE(site->App().RunTestInside([&] {
        auto simulator = lantest::StartSimulatorIn(site->Remote(), {}, modules);

        Asker local;
        ASSERT_EQ(AddpStartDiscovery(local.handle, local.window.Handle(), kCollectMessage, 0), 0);
        std::this_thread::sleep_for(500ms);  // ten receive cycles
        // This handle only asks the group, so any record here means the group request crossed the
        // router.
        EXPECT_EQ(AddpGetDeviceCount(local.handle), 0) << "the group crossed the router";
        std::vector<AddpDevice> heard;

        Asker routed;
        const std::vector<std::uint32_t> block = Block("10.2.0.", 1, 254);
        // At 1000 requests a second the 254 targets take about a quarter of a second;
        // CollectPastSweep then waits 500 ms past the sweep for late replies.
        ASSERT_EQ(AddpSetDiscoveryTargets(routed.handle, block.data(), static_cast<int>(block.size()), 1000, 0), 0);
        ASSERT_EQ(AddpStartDiscovery(routed.handle, routed.window.Handle(), kCollectMessage, 0), 0);
        routed.CollectPastSweep(heard);
        // Exactly three: the other 251 targets have no converter behind them, and each converter
        // answers once.
        ASSERT_EQ(heard.size(), 3u);
        // After sorting by the last MAC byte, record i must end in i + 1, which lines it up with
        // modules[i].
        std::sort(heard.begin(), heard.end(),
                  [](const AddpDevice& a, const AddpDevice& b) { return a.mac[5] < b.mac[5]; });
        for (std::size_t i = 0; i < heard.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(heard[i].mac[5], i + 1);
            // askedAt is the target the request went to, here the converter's own address, since
            // each converter was asked directly.
            EXPECT_EQ(heard[i].askedAt, modules[i].ipAddress);
            EXPECT_EQ(heard[i].ipAddress, modules[i].ipAddress);
            // The local side is the app's own address and link with its /24 prefix, not anything
            // on the remote subnet.
            EXPECT_EQ(heard[i].localAddress, Ip(RoutedSite::kAppAddress));
            EXPECT_EQ(std::string(heard[i].interfaceName), appLink);
            EXPECT_EQ(heard[i].interfacePrefixLength, 24);
        }
        // Nothing went to the group: only the block was asked.
        for (const sim::ReceivedDatagram& datagram : simulator->Received())
            EXPECT_NE(datagram.destinationAddress, Ip("224.0.5.128"));
    }));
}

TEST_F(ByAddress, TheSweepKeepsItsPaceOnTheWireAndAStopEndsItAtOnce) {
    std::vector<sim::ModuleDescription> modules;
    for (std::uint8_t n = 1; n <= 30; ++n) modules.push_back(RemoteConverter(*site, n));
    EXPECT_TRUE(site->App().RunTestInside([&] {
        auto simulator = lantest::StartSimulatorIn(site->Remote(), {}, modules);
        // Hosts 21 to 50 are exactly the thirty converters' addresses, 20 + 1 to 20 + 30, so every
        // target answers.
        const std::vector<std::uint32_t> targets = Block("10.2.0.", 21, 50);
        constexpr int kRate = 100;

        Asker paced;
        ASSERT_EQ(AddpSetDiscoveryTargets(paced.handle, targets.data(), static_cast<int>(targets.size()), kRate, 0), 0);
        ASSERT_EQ(AddpStartDiscovery(paced.handle, paced.window.Handle(), kCollectMessage, 0), 0);
        std::vector<AddpDevice> heard;
        const auto swept = paced.CollectPastSweep(heard);
        EXPECT_EQ(heard.size(), targets.size());
        // 29 intervals of 10 ms at least, on the wire as at the sender.
        EXPECT_GE(swept, 290ms);
        const auto received = simulator->Received();
        // One datagram per target and no others: the sweep sends each address one request and
        // nothing to the group.
        ASSERT_EQ(received.size(), targets.size());
        // The arrivals are allowed 10 ms less spread than the sender's 290 ms.
        EXPECT_GE(received.back().arrival - received.front().arrival, 280ms);

        // Clearing first makes the counts below cover only the second sweep.
        simulator->ClearReceived();
        Asker stopped;
        // At 10 a second the thirty targets would take almost three seconds; 250 ms in, only a few
        // requests can have gone, and 5 leaves slack.
        ASSERT_EQ(AddpSetDiscoveryTargets(stopped.handle, targets.data(), static_cast<int>(targets.size()), 10, 0), 0);
        ASSERT_EQ(AddpStartDiscovery(stopped.handle, stopped.window.Handle(), kCollectMessage, 0), 0);
        std::this_thread::sleep_for(250ms);
        AddpStopDiscovery(stopped.handle);
        const std::size_t sent = simulator->Received().size();
        EXPECT_LE(sent, 5u);
        // Another 300 ms, three more intervals at this rate, would show any request sent after the
        // stop.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(simulator->Received().size(), sent) << "the sweep went on after the stop";
    }));
}

TEST_F(ByAddress, RequestsGoToTheAddressAcrossTheRouterAndTheConverterIsFoundAtItsNewOne) {
    const sim::ModuleDescription module = RemoteConverter(*site, 1);
    site->Hold("10.2.0.99");
    EXPECT_TRUE(site->App().RunTestInside([&] {
        auto simulator = lantest::StartSimulatorIn(site->Remote(), {}, {module});
        Asker engine;
        AddpDevice device{};
        // With no request address set the query goes to the group, which stops at the router, so
        // it fails with -1.
        EXPECT_EQ(AddpQueryDevice(engine.handle, module.mac.data(), &device), -1) << "the group crossed the router";

        // Pointing requests at the converter's own address lets the same query cross the router.
        ASSERT_EQ(AddpSetRequestAddress(engine.handle, module.ipAddress), 0);
        ASSERT_EQ(AddpQueryDevice(engine.handle, module.mac.data(), &device), 0);
        EXPECT_EQ(device.askedAt, module.ipAddress);
        EXPECT_EQ(device.localAddress, Ip(RoutedSite::kAppAddress));

        EXPECT_EQ(AddpSetNetwork(engine.handle, module.mac.data(), Ip("10.2.0.99"), Ip("255.255.255.0"),
                                 Ip(RoutedSite::kRemoteGateway), "dbps"),
                  0);
        EXPECT_EQ(AddpReboot(engine.handle, module.mac.data(), "dbps"), 0);
        simulator->EndRebootSilence(0);
        // After the reboot the converter answers at its new address only, so requests are pointed
        // there before asking again.
        ASSERT_EQ(AddpSetRequestAddress(engine.handle, Ip("10.2.0.99")), 0);
        ASSERT_EQ(AddpQueryDevice(engine.handle, module.mac.data(), &device), 0);
        EXPECT_EQ(device.ipAddress, Ip("10.2.0.99"));
        EXPECT_EQ(device.askedAt, Ip("10.2.0.99"));
        // Even the first, failing query leaves nothing at the group address on the remote side.
        for (const sim::ReceivedDatagram& datagram : simulator->Received())
            EXPECT_NE(datagram.destinationAddress, Ip("224.0.5.128"));
    }));
}

// Needs no namespaces: only argument checks on a handle with no run.
TEST(ByAddressSettings, OutOfRangeValuesAreRefusedAndChangeNothing) {
    const AddpHandle handle = AddpOpen(kAddpMagicDigi);
    const std::uint32_t one = Ip("10.2.0.1");
    // A rate of zero is refused, as is one above kAddpMaxTargetRate, and a count above
    // kAddpMaxTargets.
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, &one, 1, 0, 0), -1);
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, &one, 1, kAddpMaxTargetRate + 1, 0), -1);
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, &one, kAddpMaxTargets + 1, 200, 0), -1);
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, nullptr, 1, 200, 0), -1);
    // A null list with a count of zero is accepted; a null list with a count of one is not.
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, nullptr, 0, 200, 0), 0);
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, &one, 1, kAddpMaxTargetRate, 1), 0);
    // The multicast TTL is accepted from 1 to 255 inclusive; 0 and 256 are refused.
    EXPECT_EQ(AddpSetMulticastTtl(handle, 0), -1);
    EXPECT_EQ(AddpSetMulticastTtl(handle, 256), -1);
    EXPECT_EQ(AddpSetMulticastTtl(handle, 1), 0);
    EXPECT_EQ(AddpSetMulticastTtl(handle, 255), 0);
    AddpClose(handle);
    // The closed handle's value is still passed in; every setter must answer -1 for it.
    EXPECT_EQ(AddpSetDiscoveryTargets(handle, &one, 1, 200, 0), -1);
    EXPECT_EQ(AddpSetMulticastTtl(handle, 8), -1);
    EXPECT_EQ(AddpSetRequestAddress(handle, one), -1);
}

}  // namespace
