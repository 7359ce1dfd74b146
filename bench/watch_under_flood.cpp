// What `tq7ctl discover --watch` costs under a flood of answers each from a new converter (20,000
// at once, then 25,000 a second, all from one address), for a minute or the seconds given as the
// first argument, and how soon a first SIGTERM ends it.
//
// Prints the memory, the output and the CPU time every ten seconds (target: memory flat once the
// list is full, at 4,096 rows; output growing no more once each row has been printed), then the
// time from SIGTERM to the end (target: under 1 s).

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/flooded_link.h"
#include "bench/lan_flood.h"
#include "bench/watched_program.h"

using namespace std::chrono_literals;

int main(int argc, char** argv) {
    if (!bench::FloodedLink::Possible()) return 2;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    bench::FloodedLink link;
    const auto atTheDesk = link.AtTheDesk();
    bench::WatchedProgram watch({TQ7CTL_PATH, "discover", "--watch"});
    if (!link.RequestHeard(5s)) {
        std::fprintf(stderr, "the discovery request never arrived: %s\n", watch.Errors().c_str());
        return 1;
    }
    std::printf("tq7ctl discover --watch under a flood of new converters for %d s\n", seconds);
    std::printf("%6s %10s %14s %10s %10s\n", "time", "memory", "output", "lines", "CPU");
    {
        const bench::Flood flood(link.Host(), *sim::ParseIpv4("10.77.1.50"), 0);
        for (int second = 10; second <= seconds; second += 10) {
            std::this_thread::sleep_until(std::chrono::steady_clock::now() + 10s);
            std::printf("%5ds %7.1f MB %11llu B %10llu %8.2f s\n", second, watch.MemoryMb(),
                        static_cast<unsigned long long>(watch.OutBytes()),
                        static_cast<unsigned long long>(watch.OutLines()), watch.CpuSeconds());
            std::fflush(stdout);
        }
        const double asked = watch.SecondsSinceStart();
        watch.Signal(SIGTERM);
        const auto end = watch.Wait(60s);
        if (!end) {
            std::printf("SIGTERM: still running 60 s later\n");
            return 1;
        }
        std::printf("SIGTERM under the flood: ended %.3f s later, exit %d; peak memory %.1f MB; %d answers sent\n",
                    end->seconds - asked, end->status, end->peakMb, flood.Sent());
    }
    const std::string errors = watch.Errors();
    std::printf("its stderr (first line): %s\n", errors.substr(0, errors.find('\n')).c_str());
    return 0;
}
