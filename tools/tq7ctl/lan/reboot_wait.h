#pragma once
// Waiting for a rebooted converter to answer again.

#include <chrono>
#include <functional>

#include "platform/time.h"

namespace tq7ctl {

inline constexpr int kRebootRetries = 40;
inline constexpr std::chrono::milliseconds kRebootRetryPause{500};

// While a converter is awaited, each question waits this long for its answer before the next one
// leaves: twice a second, so that a converter back from its reboot is heard within half a second,
// and still two of the engine's receive cycles for an answer to come.
inline constexpr std::chrono::milliseconds kQuestionWait{400};

struct PollOutcome {
    bool answered = false;
    int polls = 0;  // queries made, the answering one included
};

// Asks at once, then up to kRebootRetries more times with `pause(kRebootRetryPause)` before each,
// and stops at the first answer.
PollOutcome PollUntilAnswered(const std::function<bool()>& answers,
                              const std::function<void(std::chrono::nanoseconds)>& pause);

// Asks at once and again as soon as a question goes unanswered (each bounded by the engine's
// request deadline, kQuestionWait), until one is answered or `now()` has reached `deadline`.
PollOutcome AskUntilAnswered(const std::function<bool()>& answers, platform::Clock::time_point deadline,
                             const std::function<platform::Clock::time_point()>& now);

}  // namespace tq7ctl
