#pragma once
// The signals that end a usb command: Ctrl-C (SIGINT), SIGTERM, a closed terminal (SIGHUP) and a
// closed pipe (SIGPIPE). Ended at once, a command would leave the console logged in as root and a
// "set" run half-applied without a word; so the first of them is only noted, and the command
// finishes the exchange under way, logs out and closes the link. A second one ends the process at
// once, for a user who will not wait.

namespace tq7ctl {

class StopSignals {
public:
    StopSignals();   // from now on the signals are noted
    ~StopSignals();  // as they were before
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal noted; 0 for none.
    static int Caught();
};

// What a command ended by `signal` exits with, as a shell reports a process the signal killed.
inline int ExitForSignal(int signal) { return 128 + signal; }

}  // namespace tq7ctl
