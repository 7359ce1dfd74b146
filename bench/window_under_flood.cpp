// How the main window (tq7config, offscreen) stands a flood of answers each from a new converter
// (20,000 at once, then 25,000 a second, all from one address) for a minute or the seconds given as
// the first argument: its memory, how soon a key reaches the list, and how soon a first SIGTERM
// closes it.
//
// Prints the memory every ten seconds (target: flat once the list holds its 4,096 rows), the
// longest and the mean wait of a key pressed every 100 ms (target: under 0.5 s), the title (it says
// that more answered), and the time from SIGTERM to the window's end (target: under 1 s).

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/finder_dlg.h"
#include "bench/flooded_link.h"
#include "bench/lan_flood.h"
#include "platform/ui/close_all.h"

namespace {

double MemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Times each key from its press to the list taking it.
class KeyWaits : public QObject {
public:
    void Press(QWidget& list) {
        m_pressed.restart();
        QCoreApplication::postEvent(&list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && m_pressed.isValid()) {
            const double waited = static_cast<double>(m_pressed.nsecsElapsed()) / 1e6;
            m_longest = std::max(m_longest, waited);
            m_sum += waited;
            ++m_count;
            m_pressed.invalidate();
        }
        return false;
    }
    double Longest() const { return m_longest; }
    double Mean() const { return m_count == 0 ? 0 : m_sum / m_count; }
    int Count() const { return m_count; }

private:
    QElapsedTimer m_pressed;
    double m_longest = 0, m_sum = 0;
    int m_count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (!bench::FloodedLink::Possible()) return 2;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    bench::FloodedLink link;
    const auto atTheDesk = link.AtTheDesk();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    platform::ui::CloseAllWindowsOnSignals();

    CFinderDlg window;
    std::unique_ptr<bench::Flood> flood;
    KeyWaits keys;
    QElapsedTimer sinceFlood;
    QElapsedTimer sinceSignal;
    QTimer keyTimer, sampleTimer;
    QString title;
    QTimer::singleShot(1, [&] {
        QWidget* list = window.GetDlgItem(1021);
        list->installEventFilter(&keys);
        // The flood starts once the window's search has asked.
        auto* waitForRequest = new QTimer(list);
        QObject::connect(waitForRequest, &QTimer::timeout, list, [&, waitForRequest, list] {
            if (!link.RequestHeard(std::chrono::milliseconds(0))) return;
            waitForRequest->stop();
            flood = std::make_unique<bench::Flood>(link.Host(), *sim::ParseIpv4("10.77.1.50"), 0);
            sinceFlood.start();
            std::printf("the window under a flood of new converters for %d s\n", seconds);
            QObject::connect(&keyTimer, &QTimer::timeout, list, [&keys, list] { keys.Press(*list); });
            keyTimer.start(100);
            QObject::connect(&sampleTimer, &QTimer::timeout, list, [&] {
                const double elapsed = static_cast<double>(sinceFlood.elapsed()) / 1000.0;
                std::printf("%5.0fs %7.1f MB, %d rows, keys waited at most %.0f ms\n", elapsed, MemoryMb(),
                            qobject_cast<QTreeWidget*>(list)->topLevelItemCount(), keys.Longest());
                std::fflush(stdout);
                if (elapsed + 1 >= seconds) {
                    sampleTimer.stop();
                    title = window.Window()->windowTitle();
                    sinceSignal.start();
                    kill(getpid(), SIGTERM);
                }
            });
            sampleTimer.start(10000);
        });
        waitForRequest->start(50);
    });
    window.DoModal();
    const double closing = static_cast<double>(sinceSignal.nsecsElapsed()) / 1e6;
    const int sent = flood ? flood->Sent() : 0;
    flood.reset();
    std::printf("keys: %d pressed, waited %.1f ms on average, %.1f ms at most (target: under 500 ms)\n", keys.Count(),
                keys.Mean(), keys.Longest());
    std::printf("title: %s\n", qPrintable(title));
    std::printf("SIGTERM under the flood: the window ended %.0f ms later (target: under 1000 ms); %d answers sent\n",
                closing, sent);
    return 0;
}
