/*
 * Installs one handler for the four stop signals that records the first signal and counts every
 * one. The constructor saves each previous action in g_before at the matching index, so the
 * destructor can put it back.
 */
#include "tools/tq7ctl/common/stop_signals.h"

#include <unistd.h>

#include <array>
#include <csignal>

namespace tq7ctl {
namespace {

constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t g_caught = 0;
volatile std::sig_atomic_t g_count = 0;
volatile std::sig_atomic_t g_secondEndsProcess = 1;
std::array<struct sigaction, kSignals.size()> g_before{};

// If a signal was already noted and the second one ends the process, this exits at once with 128
// plus the signal and runs no destructors. Otherwise the first signal stays in g_caught, and every
// signal, the first included, raises g_count.
void Note(int signal) {
    if (g_caught != 0 && g_secondEndsProcess != 0) ::_exit(ExitForSignal(signal));
    if (g_caught == 0) g_caught = signal;
    g_count = g_count + 1;
}

}  // namespace

StopSignals::StopSignals(SecondSignal second) {
    g_secondEndsProcess = second == SecondSignal::kEndsProcess ? 1 : 0;
    struct sigaction note {};
    note.sa_handler = Note;
    sigemptyset(&note.sa_mask);
    // Reads and writes under way go on: the exchange must finish for the logout to follow.
    note.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &note, &g_before[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_before[i], nullptr);
}

int StopSignals::Caught() { return g_caught; }

int StopSignals::Count() { return g_count; }

}  // namespace tq7ctl
