// What the main window's rounds cost when it searches another network besides its own links: a
// /24 behind a router, remembered from the last run, asked at the default rate, five converters
// answering there (the first and the last address of the block among them). For each round,
// timed at the converters from one sweep's first datagram to the next one's, prints its length
// beside the floor `targets / rate + the pause between rounds`, whether the next round began
// before this one's last datagram arrived (rounds must never overlap), and the window thread's
// CPU time over the round. Runs in namespaces of its own (as root), the window offscreen.

#include <pthread.h>
#include <time.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/finder_dlg.h"
#include "app/search_targets.h"
#include "sim/lan_simulator.h"
#include "sim/requests.h"
#include "tests/support/routed_site.h"

namespace {

using testsupport::RoutedSite;

constexpr const char* kBlock = "10.3.0.0/24";
constexpr const char* kFirstTarget = "10.3.0.1";
constexpr const char* kLastTarget = "10.3.0.254";
constexpr const char* kConverters[] = {kFirstTarget, "10.3.0.64", "10.3.0.128", "10.3.0.192", kLastTarget};
constexpr int kRounds = 4;

double CpuMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Seconds(platform::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The sweeps as the converters saw them: when each began and ended, and the window thread's CPU
// time when it began. Filled on the simulator's thread, so that the window's own is not disturbed.
class SweepLog {
public:
    struct Sweep {
        platform::Clock::time_point first, last;
        double windowCpuMs = 0;
        bool ended = false;
    };

    explicit SweepLog(clockid_t windowCpu) : m_windowCpu(windowCpu) {}

    // Returns the number of the sweep this datagram began, counting from 1; 0 when it began none.
    std::size_t Heard(const sim::ReceivedDatagram& datagram) {
        const auto request = sim::ParseRequest(kAddpMagicDigi, datagram.bytes);
        if (!request || request->type != 1) return 0;
        const std::lock_guard lock(m_mutex);
        if (datagram.destinationAddress == *sim::ParseIpv4(kFirstTarget)) {
            m_sweeps.push_back({datagram.arrival, datagram.arrival, CpuMs(m_windowCpu), false});
            return m_sweeps.size();
        }
        if (datagram.destinationAddress == *sim::ParseIpv4(kLastTarget))
            for (Sweep& sweep : m_sweeps)  // the oldest one still going, should rounds overlap
                if (!sweep.ended) {
                    sweep.last = datagram.arrival;
                    sweep.ended = true;
                    break;
                }
        return 0;
    }
    std::size_t Begun() const {
        const std::lock_guard lock(m_mutex);
        return m_sweeps.size();
    }
    std::vector<Sweep> Sweeps() const {
        const std::lock_guard lock(m_mutex);
        return m_sweeps;
    }

private:
    const clockid_t m_windowCpu;
    mutable std::mutex m_mutex;
    std::vector<Sweep> m_sweeps;
};

sim::ModuleDescription ConverterAt(const char* address, std::uint8_t last) {
    sim::ModuleDescription module;
    module.mac = {0x00, 0x40, 0x9d, 0x00, 0x04, last};
    module.ipAddress = *sim::ParseIpv4(address);
    module.subnetMask = *sim::ParseIpv4("255.255.255.0");
    module.gateway = *sim::ParseIpv4("10.3.0.250");
    module.name = std::string("far-") + std::to_string(last);
    return module;
}

void Report(const std::vector<SweepLog::Sweep>& sweeps, std::size_t targets) {
    const double pause = CFinderDlg::kAskAgainMilliseconds / 1e3;
    const double floor = static_cast<double>(targets) / kAddpDefaultTargetRate + pause;
    std::printf("%s, %zu targets at %d/s, %.1f s between rounds: floor %.2f s a round\n", kBlock, targets,
                kAddpDefaultTargetRate, pause, floor);
    for (std::size_t n = 0; n + 1 < sweeps.size(); ++n) {
        const SweepLog::Sweep& round = sweeps[n];
        const SweepLog::Sweep& next = sweeps[n + 1];
        const double length = Seconds(next.first - round.first);
        const bool overlapped = !round.ended || next.first < round.last;
        std::printf(
            "round %zu: %.2f s beside the floor %.2f s (%.3f times), sweep %.2f s, then %.2f s to the next; "
            "%s; window thread %.1f ms CPU\n",
            n + 1, length, floor, length / floor, round.ended ? Seconds(round.last - round.first) : -1.0,
            round.ended ? Seconds(next.first - round.last) : -1.0,
            overlapped ? "OVERLAPPED by the next round" : "no overlap", next.windowCpuMs - round.windowCpuMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    if (!testsupport::NamespacesAvailable(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }
    // The remembered targets go to a configuration folder of the run's own, not the user's.
    const QTemporaryDir configuration;
    setenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // The searched block is a subnet beyond the remote host, so that its first and last address
    // are converters' and every sweep's ends are seen.
    RoutedSite site;
    site.Router().IpInside({"route", "add", kBlock, "via", RoutedSite::kRemoteAddress});
    for (const char* address : kConverters) site.Hold(address);

    clockid_t windowCpu{};
    pthread_getcpuclockid(pthread_self(), &windowCpu);
    SweepLog log(windowCpu);
    QApplication application(argc, argv);
    CFinderDlg* shown = nullptr;
    int rows = -1;
    const auto end = [&] {
        rows = qobject_cast<QTreeWidget*>(shown->GetDlgItem(1021))->topLevelItemCount();
        shown->EndDialog(0);
    };
    sim::LanSimulator simulator({.interfaces = {*sim::ParseIpv4(RoutedSite::kRemoteAddress)},
                                 .onReceived = [&](const sim::ReceivedDatagram& datagram) {
                                     // The round after the last one measured has begun: enough.
                                     if (log.Heard(datagram) == kRounds + 1)
                                         QMetaObject::invokeMethod(&application, end, Qt::QueuedConnection);
                                 }});
    std::uint8_t last = 1;
    for (const char* address : kConverters) simulator.AddModule(ConverterAt(address, last++));
    {
        const auto onTheRemoteSubnet = site.Remote().Enter();
        std::string error;
        if (!simulator.Start(&error)) {
            std::fprintf(stderr, "the simulator did not start: %s\n", error.c_str());
            return 1;
        }
    }

    const auto atTheDesk = site.App().Enter();
    RememberTargets({kBlock});
    CFinderDlg window;
    shown = &window;
    // Should the rounds never come, the run still ends.
    QTimer::singleShot(std::chrono::seconds(10 * kRounds + 10), &application, end);
    window.DoModal();
    simulator.Stop();

    Report(log.Sweeps(), ExpandSearchTargets({kBlock}).addresses.size());
    std::printf("%d rows in the list, %zu converters answering\n", rows, std::size(kConverters));
    return log.Begun() > kRounds ? 0 : 1;
}
