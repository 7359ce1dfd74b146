// How long a sweep by address takes beyond a router, against its floor: the targets at the rate
// asked, then the request deadline for the last answers. A /24 with 20 converters at the default
// rate, then a /16 at the highest; the goal is within 1.1 times the floor, and under 20 MB of peak
// memory for the /16. Runs in namespaces of its own (as root), so nothing leaves the machine.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/addp.h"
#include "lan_list/targets.h"
#include "platform/message_queue.h"
#include "tests/support/routed_site.h"

namespace {

using namespace std::chrono_literals;
constexpr unsigned kCollect = 0x8002;
constexpr int kConverters = 20;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Sweep(const std::string& block, int rate) {
    const std::vector<std::string> texts{block};
    const lanlist::ExpandedTargets targets = lanlist::ExpandTargets(texts, {});
    const AddpHandle handle = AddpOpen(kAddpMagicDigi);
    platform::MessageQueue window;
    const auto start = std::chrono::steady_clock::now();
    AddpSetDiscoveryTargets(handle, targets.addresses.data(), static_cast<int>(targets.addresses.size()), rate, 0);
    AddpStartDiscovery(handle, window.Handle(), kCollect, 0);
    int answers = 0;
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::time_point::max();
    while (std::chrono::steady_clock::now() < end) {
        const auto message = window.Wait(50ms);
        if (message && message->first == AddpNotifySweepDone)
            end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAddpRequestDeadlineMilliseconds);
        AddpDevice device;
        while (AddpGetDevices(handle, &device, 1) == 1) ++answers;
    }
    AddpStopDiscovery(handle);
    AddpClose(handle);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double floor = static_cast<double>(targets.addresses.size()) / rate + kAddpRequestDeadlineMilliseconds / 1e3;
    std::printf(
        "%s, %zu targets at %d/s: %.2f s beside the floor %.2f s (%.3f times), %d answers, peak memory %.1f MB\n",
        block.c_str(), targets.addresses.size(), rate, took, floor, took / floor, answers, PeakMegabytes());
}

}  // namespace

int main() {
    std::string why;
    if (!testsupport::NamespacesAvailable(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    testsupport::RoutedSite site;
    std::vector<std::string> argv{TQ7SIM_PATH};
    for (int n = 1; n <= kConverters; ++n) {
        const std::string address = "10.2.0." + std::to_string(100 + n);
        site.Hold(address);
        char mac[18];
        std::snprintf(mac, sizeof mac, "00:40:9d:00:03:%02x", n);
        argv.insert(argv.end(), {"--module", "mac=" + std::string(mac) + ",ip=" + address +
                                                 ",mask=255.255.255.0,gateway=10.2.0.254,password=secret"});
    }
    testsupport::BackgroundProcess simulator = site.Remote().Spawn(argv);
    if (!simulator.WaitForLine("ready", 10s)) {
        std::fprintf(stderr, "the simulator did not start: %s\n", simulator.Output().c_str());
        return 1;
    }
    const auto inside = site.App().Enter();
    Sweep("10.2.0.0/24", kAddpDefaultTargetRate);
    Sweep("10.2.0.0/16", kAddpMaxTargetRate);
    return 0;
}
