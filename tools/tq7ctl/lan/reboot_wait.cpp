/*
 * Two polling loops around a caller's `answers`. The pause and the clock are passed in, so tests
 * can run them without waiting.
 */
#include "tools/tq7ctl/lan/reboot_wait.h"

namespace tq7ctl {

PollOutcome PollUntilAnswered(const std::function<bool()>& answers,
                              const std::function<void(std::chrono::nanoseconds)>& pause) {
    PollOutcome outcome;
    // Up to kRebootRetries + 1 questions, 41 in all, with 40 pauses of 500 ms between them: about
    // 20 s at most.
    for (int poll = 0; poll <= kRebootRetries; ++poll) {
        if (poll > 0) pause(kRebootRetryPause);
        ++outcome.polls;
        if (answers()) {
            outcome.answered = true;
            break;
        }
    }
    return outcome;
}

}  // namespace tq7ctl

namespace tq7ctl {

PollOutcome AskUntilAnswered(const std::function<bool()>& answers, platform::Clock::time_point deadline,
                             const std::function<platform::Clock::time_point()>& now) {
    PollOutcome outcome;
    // Because this is a do-while, it asks at least once even when the deadline has already passed.
    do {
        ++outcome.polls;
        outcome.answered = answers();
    } while (!outcome.answered && now() < deadline);
    return outcome;
}

}  // namespace tq7ctl
