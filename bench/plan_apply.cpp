// What a plan of 100 converters costs per converter when apply carries it out (the change, then
// the query that verifies it, one row after another), beside the round trip of one request.
//
// Prints: the time per converter and the mean round trip of a query; the first should be about
// two round trips, the plan's own work being small beside them.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/loopback_guard.h"
#include "bench/numbered_converters.h"
#include "engine/addp.h"
#include "sim/lan_simulator.h"
#include "text/csv.h"
#include "text/ipv4.h"
#include "text/mac.h"
#include "tools/tq7ctl/run.h"

namespace {

constexpr int kConverters = 100;
constexpr int kRoundTrips = 100;
constexpr const char* kPassword = "secret";

sim::ModuleDescription Module(int index) {
    sim::ModuleDescription module = bench::NumberedModule(index);
    module.password = kPassword;
    return module;
}

std::string Plan() {
    std::string plan = text::CsvRecord(
        std::vector<std::string>{"mac", "planned_ip", "planned_mask", "planned_gateway", "planned_dhcp"});
    for (int i = 0; i < kConverters; ++i)
        plan += text::CsvRecord(std::vector<std::string>{
            text::MacText(Module(i).mac), "10.20.0." + std::to_string(10 + i), "255.255.255.0", "10.20.0.1", "off"});
    return plan;
}

double MeanQueryMilliseconds() {
    AddpHandle handle = AddpOpen(kAddpMagicDigi);
    const sim::ModuleDescription module = Module(0);
    AddpDevice device{};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) AddpQueryDevice(handle, module.mac.data(), &device);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    AddpClose(handle);
    return spent.count() / kRoundTrips;
}

}  // namespace

int main() {
    if (!OnlyLoopbackHere()) return 2;

    sim::LanSimulator simulator;
    for (int i = 0; i < kConverters; ++i) simulator.AddModule(Module(i));
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_plan_apply.csv";
    std::ofstream(file, std::ios::binary) << Plan();

    std::ostringstream out, err;
    std::istringstream in;
    const tq7ctl::Surroundings surroundings{out, err, std::nullopt,
                                            [](bool, tq7ctl::PasswordUse) {
                                                return tq7ctl::PasswordResult{kPassword, {}};
                                            },
                                            in};
    const std::string path = file.string();
    const std::vector<std::string_view> args{"apply", path, "--loopback"};
    const auto start = std::chrono::steady_clock::now();
    const tq7ctl::ExitCode exit = tq7ctl::Run(args, surroundings);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::filesystem::remove(file);
    if (exit != tq7ctl::kExitOk) {
        std::fprintf(stderr, "apply ended with %d:\n%s", static_cast<int>(exit), err.str().c_str());
        return 1;
    }

    const double roundTrip = MeanQueryMilliseconds();
    std::printf("apply: %d converters set and verified in %.0f ms, %.2f ms per converter\n", kConverters, spent.count(),
                spent.count() / kConverters);
    std::printf("round trip: %.2f ms per query (mean of %d); per converter = %.1f round trips\n", roundTrip,
                kRoundTrips, spent.count() / kConverters / roundTrip);
    return 0;
}
