// What a round of asking again costs the main window with a thousand converters answering: the
// list sorted by IP address, the thousand answers collected, conflicts judged anew. Twice: every
// converter answering as before (the usual round), and every one with a new address (the worst:
// each row shown again and sorted into its place). Prints the time the window thread spends
// collecting, and its CPU time for the whole round, judging and sorting included (target: under
// 10 ms for the usual round).

#include <arpa/inet.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/finder_dlg.h"
#include "bench/loopback_guard.h"
#include "bench/numbered_converters.h"

namespace {

constexpr int kConverters = 1000;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Puts the answers of a round into the engine's queue, as its worker would.
void QueueRound(AddpHandle engine, std::uint32_t firstAddress) {
    for (int i = 0; i < kConverters; ++i) {
        AddpDevice device =
            bench::NumberedAnswer(i, htonl(firstAddress + static_cast<std::uint32_t>((i * 7919) % kConverters)));
        device.localAddress = htonl(0x0a000001u);
        std::strcpy(device.interfaceName, "eth0");
        device.interfacePrefixLength = 16;
        bench::QueueAnswer(engine, device);
    }
}

// Collects one round as the window does on the engine's notification; prints its cost.
void Round(CFinderDlg& window, QTreeWidget& list, std::uint32_t firstAddress, const char* what) {
    QueueRound(window.Engine(), firstAddress);
    QElapsedTimer clock;
    clock.start();
    const double cpu = ThreadCpuMs();
    platform::PostMessage(window.GetSafeHwnd(), CFinderDlg::kCollectMessage, 0, 0);
    while (AddpGetDeviceCount(window.Engine()) > 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    const double collected = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The clashes are judged and the rows sorted once the burst has settled: the loop waits idle
    // for that, so the thread's CPU time counts the work alone.
    QEventLoop settling;
    QTimer::singleShot(500, &settling, &QEventLoop::quit);
    settling.exec();
    list.viewport()->repaint();
    std::printf("%s: %d rows, %.1f ms on the window thread to collect, %.1f ms CPU with judging and sorting\n", what,
                list.topLevelItemCount(), collected, ThreadCpuMs() - cpu);
}

}  // namespace

int main(int argc, char** argv) {
    if (!OnlyLoopbackHere()) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    CFinderDlg window;
    QTimer::singleShot(1, [&] {
        auto* list = qobject_cast<QTreeWidget*>(window.GetDlgItem(1021));
        // Only the rounds below reach the list.
        AddpStopDiscovery(window.Engine());
        Round(window, *list, 0x0a000100u, "first round (rows appear)");
        emit list->header()->sectionClicked(0);
        Round(window, *list, 0x0a000100u, "round, every converter as before");
        Round(window, *list, 0x0a002100u, "round, every converter at a new address");
        window.EndDialog(0);
    });
    window.DoModal();
    return 0;
}
