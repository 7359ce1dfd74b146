// What `tq7ctl discover --seconds 2` costs under a LAN flood: 20,000 answers at once, then 25,000 a
// second, every one from the same address and claiming the same address, so every converter
// clashes with every other. First on a quiet link, then with crowds of converters of growing size
// taking turns in the flood, and with a new converter in every answer.
//
// Prints for each run its wall time (target: within a second of the quiet run), its peak memory
// (target: under 60 MB) and its output, in bytes and per converter listed (target: the same per
// converter whatever the crowd's size: linear in the converters, not quadratic).

#include <cstdio>
#include <string>

#include "bench/flooded_link.h"
#include "bench/lan_flood.h"
#include "bench/watched_program.h"

namespace {

using namespace std::chrono_literals;
const std::uint32_t kClaimed = *sim::ParseIpv4("10.77.1.50");

// One run; `crowd` as the flood takes it, nothing for a quiet link.
bool Run(bench::FloodedLink& link, std::optional<std::uint32_t> crowd, const char* what) {
    link.ForgetRequests();
    const auto atTheDesk = link.AtTheDesk();
    bench::WatchedProgram discover({TQ7CTL_PATH, "discover", "--seconds", "2"});
    if (!link.RequestHeard(5s)) {
        std::fprintf(stderr, "the discovery request never arrived: %s\n", discover.Errors().c_str());
        return false;
    }
    std::optional<bench::Flood> flood;
    if (crowd) flood.emplace(link.Host(), kClaimed, *crowd);
    const auto end = discover.Wait(60s);
    const int sent = flood ? flood->Sent() : 0;
    flood.reset();
    if (!end) {
        std::fprintf(stderr, "%s: still running after 60 s\n", what);
        return false;
    }
    const std::uint64_t listed = discover.OutLines();
    std::printf("%-32s %6.2f s  %6.1f MB peak  %10llu bytes  %5llu converters  %6.1f bytes each  (%d sent, exit %d)\n",
                what, end->seconds, end->peakMb, static_cast<unsigned long long>(discover.OutBytes()),
                static_cast<unsigned long long>(listed),
                listed == 0 ? 0.0 : static_cast<double>(discover.OutBytes()) / static_cast<double>(listed), sent,
                end->status);
    return true;
}

}  // namespace

int main() {
    if (!bench::FloodedLink::Possible()) return 2;
    bench::FloodedLink link;
    std::printf("tq7ctl discover --seconds 2; targets: within 1 s of the quiet run, under 60 MB, output linear\n");
    bool ran = Run(link, std::nullopt, "quiet link");
    for (const std::uint32_t crowd : {100u, 1000u, 4000u}) {
        const std::string what = "flood, a crowd of " + std::to_string(crowd);
        ran = ran && Run(link, crowd, what.c_str());
    }
    ran = ran && Run(link, 0, "flood, a new converter each");
    return ran ? 0 : 1;
}
