/*
 * Finds the local interfaces a run searches through, hands the engine the unicast targets, and
 * drives one discovery run by waiting on a message queue that the engine notifies. On each
 * notification it drains the answers waiting in the engine. RunOnce ties these together in order:
 * AskTargets before AddpStartDiscovery, then ListenToRun with a callback that appends each batch
 * from TakeWaiting, then the dropped count. ListenToRun always stops the run before its last call
 * to `take`, so callers with their own `take` get the final answers too.
 */
#include "tools/tq7ctl/lan/heard.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/message_queue.h"
#include "platform/time.h"
#include "text/ipv4.h"
#include "text/latin1.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/device_format.h"

namespace tq7ctl {

bool ReportInterfaces(AddpHandle handle, bool verbose, std::ostream& err) {
    // Sized to the engine's maximum, which is also the count passed, so the engine cannot write
    // past it.
    AddpInterface interfaces[kAddpMaxInterfaces];
    const int count = AddpGetLocalInterfaces(handle, interfaces, kAddpMaxInterfaces);
    // A zero count and a negative one (a failure) both mean there is nothing to search through.
    if (count <= 0) {
        err << "tq7ctl: no local IPv4 interface is up to search through\n";
        return false;
    }
    // `verbose` is part of the loop condition, so without it nothing is printed. The cast to int
    // makes the prefix length print as a number.
    for (int i = 0; verbose && i < count; ++i)
        err << "tq7ctl: searching through " << text::Ipv4Text(interfaces[i].address) << '/'
            << static_cast<int>(interfaces[i].prefixLength) << " ("
            << text::TerminalText(text::FieldText(interfaces[i].name)) << ")\n";
    // Flushed so that the lines show before the run starts waiting.
    err.flush();
    return true;
}

bool AskTargets(AddpHandle handle, const LanInvocation& invocation, std::ostream& err) {
    // Without --to only the group is asked, and the engine keeps whatever targets it had.
    if (invocation.targets.empty()) return true;
    // Zero from the engine means it took the addresses.
    if (AddpSetDiscoveryTargets(handle, invocation.targets.data(), static_cast<int>(invocation.targets.size()),
                                invocation.rate, invocation.local) == 0) {
        if (invocation.verbose)
            err << "tq7ctl: asking " << invocation.targets.size() << " addresses, " << invocation.rate << " a second\n";
        return true;
    }
    err << "tq7ctl: the engine refused the addresses to ask\n";
    return false;
}

namespace {

// How long the run listens: --seconds when given, and without targets from the start; else as
// long as a request waits for its answer after the last one left.
std::chrono::nanoseconds ListeningTime(const LanInvocation& invocation) {
    if (invocation.targets.empty() || invocation.secondsGiven) return std::chrono::seconds(invocation.seconds);
    return std::chrono::milliseconds(kAddpRequestDeadlineMilliseconds);
}

}  // namespace

void ListenToRun(AddpHandle handle, platform::MessageQueue& window, const LanInvocation& invocation,
                 const std::function<void()>& take) {
    std::optional<platform::Clock::time_point> end;
    // With targets, `end` stays empty until AddpNotifySweepDone arrives, so the loop waits without
    // limit until then or until a stop signal.
    if (invocation.targets.empty()) end = platform::DeadlineAfter(ListeningTime(invocation));
    for (auto now = platform::Clock::now(); StopSignals::Caught() == 0 && (!end || now < *end);
         now = platform::Clock::now()) {
        // The wait is clamped to 0..kSignalCheck, so stop signals are looked at at least that
        // often. A deadline already past gives a zero wait. Rounding up means that 1.2 ms left
        // waits 2 ms, not 1.
        const auto left = end ? std::chrono::ceil<std::chrono::milliseconds>(*end - now) : kSignalCheck;
        const auto message = window.Wait(std::clamp(left, std::chrono::milliseconds(0), kSignalCheck));
        // A timeout, another message or a nonzero second value only loops again, which rechecks
        // the clock and the signals.
        if (!message || message->message != kDiscoveryMessage || message->second != 0) continue;
        // Each sweep-done notification sets `end` afresh from its own arrival.
        if (message->first == AddpNotifySweepDone)
            end = platform::DeadlineAfter(ListeningTime(invocation));
        else
            take();
    }
    // Stopped before the last `take`, so that no answer arrives after it.
    AddpStopDiscovery(handle);
    // Replies of the last cycle may have been queued after its notification was handled.
    take();
}

std::vector<AddpDevice> TakeWaiting(AddpHandle handle) {
    std::vector<AddpDevice> taken;
    // The count is read again on each pass, because answers can arrive while a batch is being
    // copied.
    for (int waiting = AddpGetDeviceCount(handle); waiting > 0; waiting = AddpGetDeviceCount(handle)) {
        const std::size_t before = taken.size();
        taken.resize(before + static_cast<std::size_t>(waiting));
        const int moved = AddpGetDevices(handle, taken.data() + before, waiting);
        // The vector is first grown by the count, then cut back to what was actually moved; a
        // negative result counts as zero.
        taken.resize(before + static_cast<std::size_t>(std::max(moved, 0)));
        // Zero or a failure ends the loop, so a count the engine cannot deliver cannot make it
        // spin.
        if (moved <= 0) break;
    }
    return taken;
}

std::optional<std::vector<AddpDevice>> RunOnce(AddpHandle handle, const LanInvocation& invocation, std::ostream& err) {
    // Created before the run starts and kept until ListenToRun returns, since the engine posts its
    // notifications to it.
    platform::MessageQueue window;
    // The targets must be set before AddpStartDiscovery; if they are refused, nothing is started.
    if (!AskTargets(handle, invocation, err)) return std::nullopt;
    if (AddpStartDiscovery(handle, window.Handle(), kDiscoveryMessage, 0) != 0) {
        err << "tq7ctl: the discovery could not be started\n";
        return std::nullopt;
    }
    std::vector<AddpDevice> answers;
    ListenToRun(handle, window, invocation, [&] {
        const std::vector<AddpDevice> batch = TakeWaiting(handle);
        answers.insert(answers.end(), batch.begin(), batch.end());
    });
    // Answers past kAddpMaxRunRecords are counted rather than kept, so this says how many were
    // lost.
    if (const int dropped = AddpGetDroppedCount(handle); dropped > 0)
        err << "tq7ctl: " << dropped << " more answers were dropped: one run keeps at most " << kAddpMaxRunRecords
            << '\n';
    return answers;
}

void ReportSilence(std::ostream& err) {
    err << "tq7ctl: nothing answered. If a converter is on this network, a firewall that drops UDP\n"
           "tq7ctl: datagrams from port 2362 is the likely cause: the answers come from that port to\n"
           "tq7ctl: the port the request left from, which a stateful firewall does not take for\n"
           "tq7ctl: replies. Check with 'sudo nft list ruleset' or 'sudo firewall-cmd --list-all';\n"
           "tq7ctl: the manual page (FIREWALLS) gives the rule that lets them in.\n";
}

}  // namespace tq7ctl
