// What `tq7ctl discover --watch` costs while nothing changes, with 500 converters all at one
// (factory) address answering every round.
//
// Prints the lines of the first round (target: each converter once, 500), the CPU it used over
// the idle rounds that follow, as a share of a core (target: under 2 %), and the lines printed
// meanwhile (target: none).

#include <cstdio>

#include "bench/flooded_link.h"
#include "bench/watched_program.h"

using namespace std::chrono_literals;

namespace {

constexpr int kConverters = 500;
constexpr auto kIdle = 30s;

std::vector<sim::ModuleDescription> FactoryFresh() {
    std::vector<sim::ModuleDescription> modules;
    for (int i = 0; i < kConverters; ++i) {
        sim::ModuleDescription module;
        module.mac = {0x00, 0x40, 0x9d, 0x02, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        module.ipAddress = *sim::ParseIpv4("192.168.1.1");
        module.subnetMask = *sim::ParseIpv4("255.255.255.0");
        module.name = "factory-" + std::to_string(i);
        modules.push_back(module);
    }
    return modules;
}

}  // namespace

int main() {
    if (!bench::FloodedLink::Possible()) return 2;
    bench::FloodedLink link(FactoryFresh());
    const auto atTheDesk = link.AtTheDesk();
    bench::WatchedProgram watch({TQ7CTL_PATH, "discover", "--watch"});
    // The first round ends after five seconds; what it prints comes then.
    std::this_thread::sleep_for(8s);
    const auto firstRound = watch.OutLines();
    const double cpuBefore = watch.CpuSeconds();
    const double wallBefore = watch.SecondsSinceStart();
    std::this_thread::sleep_for(kIdle);
    const double cpu = watch.CpuSeconds() - cpuBefore;
    const double wall = watch.SecondsSinceStart() - wallBefore;
    std::printf("tq7ctl discover --watch, %d converters at 192.168.1.1\n", kConverters);
    std::printf("  first round: %llu lines (target: %d)\n", static_cast<unsigned long long>(firstRound), kConverters);
    std::printf("  idle for %.1f s: %.3f s CPU, %.2f %% of a core (target: under 2 %%), %.1f MB, %llu lines more\n",
                wall, cpu, 100.0 * cpu / wall, watch.MemoryMb(),
                static_cast<unsigned long long>(watch.OutLines() - firstRound));
    return 0;
}
