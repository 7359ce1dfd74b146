/*
 * Closes the application's modal windows one at a time from a repeating timer, and turns
 * termination signals into that closing. Every 20 ms the timer looks at the active modal widget
 * and asks each new one once to cancel: a CDialog through its Cancel command, any other QDialog by
 * reject. The signal handler only records the signal and writes a byte to a self-pipe; a socket
 * notifier on its read end then starts the closing on the UI thread.
 */
#include "platform/ui/close_all.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/seams.h"

namespace platform::ui {
namespace {

constexpr int kLookEveryMs = 20;

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_closingSignal = 0;

void OnSignal(int signal) {
    // SIGINT, signal 2, exits with 130.
    if (g_closingSignal != 0) _exit(128 + signal);  // asked twice: the user wants it gone now
    g_closingSignal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void CloseAllWindows(Closing closing) {
    // Each window is asked once: one that has something to finish first (a worker behind the
    // progress panel) ends when that is done, and the next one is asked then.
    auto asked = std::make_shared<std::vector<QPointer<QWidget>>>();
    auto* look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, look, [look, asked, closing] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            // OpenWindows stops the first time no modal window is active; ForGood keeps looking so
            // windows opened later are closed too.
            if (closing == Closing::OpenWindows) look->deleteLater();
            return;
        }
        // A QPointer turns null when its window is destroyed, so a new window at a freed address
        // is not mistaken for one already asked.
        if (std::find(asked->begin(), asked->end(), modal) != asked->end()) return;
        asked->emplace_back(modal);
        if (CDialog* dialog = DialogOfWindow(modal))
            dialog->ExecuteCommand(kIdCancel);
        else if (auto* other = qobject_cast<QDialog*>(modal))
            other->reject();
    });
    look->start(kLookEveryMs);
}

void CloseAllWindowsOnSignals() {
    if (pipe(g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = read(g_signalPipe[0], &byte, 1);
        // Disabled so later bytes on the pipe never start a second closing.
        notifier->setEnabled(false);
        CloseAllWindows(Closing::ForGood);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int ClosingSignal() { return g_closingSignal; }

}  // namespace platform::ui
