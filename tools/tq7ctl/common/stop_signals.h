#pragma once
// The signals that end a command that changes converters: Ctrl-C (SIGINT), SIGTERM, a closed
// terminal (SIGHUP) and a closed pipe (SIGPIPE). Ended at once, a command would leave the console
// logged in as root, a "set" run half-applied or a converter changed without a word; so the first
// of them is only noted, and the command finishes the work under way before it ends. A second one
// ends the process at once, for a user who will not wait, unless the command asks to note it too
// and ends by itself (apply, which first reports the rows it leaves).

namespace tq7ctl {

enum class SecondSignal { kEndsProcess, kNoted };

class StopSignals {
public:
    explicit StopSignals(SecondSignal second = SecondSignal::kEndsProcess);  // from now on the signals are noted
    ~StopSignals();                                                          // as they were before
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal noted; 0 for none.
    static int Caught();
    // How many were noted.
    static int Count();
};

// How many signals stop the work under way: the first for a usb command; the second for a
// provisioning unit, which the first lets finish whole, so that no unit is left half set.
enum class StopAt { kFirstSignal = 1, kSecondSignal = 2 };
inline bool StopsNow(StopAt at) { return StopSignals::Count() >= static_cast<int>(at); }

// What a command ended by `signal` exits with, as a shell reports a process the signal killed.
inline int ExitForSignal(int signal) { return 128 + signal; }

}  // namespace tq7ctl
