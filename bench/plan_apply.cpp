// What a plan of 100 converters costs when apply carries it out, beside the round trips it is
// made of.
//
// Each converter answers 5 ms after a request, as over a LAN; on loopback a round trip would be
// the computer's own work alone, which threads do not share out on a small machine.
//
// Without a reboot, 8 at once (the default): the time per converter from the first change request
// on, beside (change + query round trip) / 8; the ratio should be at most about 1.2.
// With a reboot, 10 at once, each converter silent for 5 s after its reboot: the whole run beside
// 10 waves of (5 s + the round trips), whose ratio should be at most about 1.15, and beside the
// time one at a time would take, worked out from 10 rows.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/loopback_guard.h"
#include "bench/numbered_converters.h"
#include "engine/addp.h"
#include "sim/lan_simulator.h"
#include "sim/requests.h"
#include "text/csv.h"
#include "text/ipv4.h"
#include "text/mac.h"
#include "tools/tq7ctl/run.h"

namespace {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kConverters = 100;
constexpr int kRoundTrips = 100;
constexpr int kAtOnceWithoutReboot = 8;
constexpr int kAtOnceWithReboot = 10;
constexpr auto kRebootSilence = 5s;
constexpr auto kLanDelay = 5ms;
constexpr const char* kPassword = "secret";

sim::ModuleDescription Module(int index) {
    sim::ModuleDescription module = bench::NumberedModule(index);
    module.password = kPassword;
    return module;
}

// Moves the first `count` converters to 10.20.x.y, so that each row has something to change.
std::string Plan(int count) {
    std::string plan = text::CsvRecord(
        std::vector<std::string>{"mac", "planned_ip", "planned_mask", "planned_gateway", "planned_dhcp"});
    for (int i = 0; i < count; ++i)
        plan += text::CsvRecord(std::vector<std::string>{
            text::MacText(Module(i).mac), "10.20." + std::to_string(i / 200) + "." + std::to_string(10 + i % 200),
            "255.255.0.0", "10.20.0.1", "off"});
    return plan;
}

// Fresh converters for each run: one rebooted in an earlier run would be silent still.
std::unique_ptr<sim::LanSimulator> Serve(std::chrono::nanoseconds rebootSilence) {
    auto simulator = std::make_unique<sim::LanSimulator>(sim::LanSimulatorOptions{.rebootSilence = rebootSilence});
    for (int i = 0; i < kConverters; ++i) simulator->AddModule(Module(i), {.delay = kLanDelay});
    std::string error;
    if (simulator->Start(&error)) return simulator;
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return nullptr;
}

// Runs apply on a plan of the first `rows` converters with `options`; its time, or nothing.
std::optional<Milliseconds> Apply(int rows, std::vector<std::string_view> options) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_plan_apply.csv";
    std::ofstream(file, std::ios::binary) << Plan(rows);
    std::ostringstream out, err;
    std::istringstream in;
    const tq7ctl::Surroundings surroundings{out, err, std::nullopt,
                                            [](bool, tq7ctl::PasswordUse) {
                                                return tq7ctl::PasswordResult{kPassword, {}};
                                            },
                                            in};
    const std::string path = file.string();
    options.insert(options.begin(), {"apply", path, "--loopback"});
    const auto start = std::chrono::steady_clock::now();
    const tq7ctl::ExitCode exit = tq7ctl::Run(options, surroundings);
    const Milliseconds spent = std::chrono::steady_clock::now() - start;
    std::filesystem::remove(file);
    if (exit == tq7ctl::kExitOk) return spent;
    std::fprintf(stderr, "apply ended with %d:\n%s", static_cast<int>(exit), err.str().c_str());
    return std::nullopt;
}

// The mean round trip of `request` to converter 0.
template <typename Request>
double MeanMilliseconds(Request request) {
    AddpHandle handle = AddpOpen(kAddpMagicDigi);
    const sim::ModuleDescription module = Module(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) request(handle, module);
    const Milliseconds spent = std::chrono::steady_clock::now() - start;
    AddpClose(handle);
    return spent.count() / kRoundTrips;
}

struct RoundTrips {
    double change = 0, reboot = 0, query = 0;
};

RoundTrips MeasureRoundTrips() {
    const auto simulator = Serve(0s);  // a reboot is followed by no silence here
    if (!simulator) return {};
    RoundTrips trips;
    trips.change = MeanMilliseconds([](AddpHandle handle, const sim::ModuleDescription& module) {
        AddpSetNetwork(handle, module.mac.data(), module.ipAddress, module.subnetMask, module.gateway, kPassword);
    });
    trips.reboot = MeanMilliseconds([](AddpHandle handle, const sim::ModuleDescription& module) {
        AddpReboot(handle, module.mac.data(), kPassword);
    });
    trips.query = MeanMilliseconds([](AddpHandle handle, const sim::ModuleDescription& module) {
        AddpDevice device{};
        AddpQueryDevice(handle, module.mac.data(), &device);
    });
    return trips;
}

// From the first change request that reached a converter to the end of the run.
std::optional<Milliseconds> FromTheFirstChange(const sim::LanSimulator& simulator,
                                               std::chrono::steady_clock::time_point end) {
    for (const sim::ReceivedDatagram& datagram : simulator.Received())
        if (const auto request = sim::ParseRequest(kAddpMagicDigi, datagram.bytes); request && request->type == 3)
            return end - datagram.arrival;
    return std::nullopt;
}

}  // namespace

int main() {
    if (!OnlyLoopbackHere()) return 2;
    const RoundTrips trips = MeasureRoundTrips();
    std::printf("round trips: change %.2f ms, reboot %.2f ms, query %.2f ms (means of %d)\n", trips.change,
                trips.reboot, trips.query, kRoundTrips);

    {
        auto simulator = Serve(0s);
        if (!simulator || !Apply(kConverters, {})) return 1;
        const auto spent = FromTheFirstChange(*simulator, std::chrono::steady_clock::now());
        if (!spent) return 1;
        const double perConverter = spent->count() / kConverters;
        const double expected = (trips.change + trips.query) / kAtOnceWithoutReboot;
        std::printf(
            "without a reboot, %d at once: %.3f ms per converter from the first change request; "
            "(change + query) / %d = %.3f ms; ratio %.2f (at most 1.2)\n",
            kAtOnceWithoutReboot, perConverter, kAtOnceWithoutReboot, expected, perConverter / expected);
    }

    const double wave =
        std::chrono::duration<double, std::milli>(kRebootSilence).count() + trips.change + trips.reboot + trips.query;
    const double waves = static_cast<double>(kConverters) / kAtOnceWithReboot;
    std::optional<Milliseconds> atOnce, oneAtATime;
    if (auto simulator = Serve(kRebootSilence); simulator)
        atOnce = Apply(kConverters, {"--reboot", "--parallel", "10", "--max-failures", "0"});
    if (auto simulator = Serve(kRebootSilence); simulator)
        oneAtATime = Apply(kAtOnceWithReboot, {"--reboot", "--parallel", "1"});
    if (!atOnce || !oneAtATime) return 1;
    const double oneByOne = oneAtATime->count() * kConverters / kAtOnceWithReboot;
    std::printf(
        "with a reboot (%lld s silent), %d at once: %.1f s for %d converters; %.0f waves x %.0f ms = %.1f s; "
        "ratio %.3f (at most 1.15)\n",
        static_cast<long long>(kRebootSilence.count()), kAtOnceWithReboot, atOnce->count() / 1000, kConverters, waves,
        wave, waves * wave / 1000, atOnce->count() / (waves * wave));
    std::printf("one at a time: %.1f s for %d converters (worked out from %d rows), %.1f times as long\n",
                oneByOne / 1000, kConverters, kAtOnceWithReboot, oneByOne / atOnce->count());
    return 0;
}
