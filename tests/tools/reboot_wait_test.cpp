/*
 * Tests the two reboot-wait loops through injected callbacks rather than a network:
 * PollUntilAnswered takes a query and a pause, and AskUntilAnswered takes a query, a deadline and
 * a clock. Each case says on which poll the query first answers, then checks whether the outcome
 * reports an answer and how many polls it took.
 */
#include "tools/tq7ctl/lan/reboot_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tq7ctl {
namespace {

TEST(RebootWait, AsksAtOnceThenRetriesFortyTimesHalfASecondApart) {
    constexpr int kNever = 0;
    struct Case {
        int answersOnPoll;  // 1 = the first query answers
        bool answered;
        int polls;
    };
    // The 41-poll cases show the cap of one query at once plus forty retries; kNever never
    // matches, because the counter is already 1 at the first query.
    const Case cases[] = {{1, true, 1}, {2, true, 2}, {40, true, 40}, {41, true, 41}, {kNever, false, 41}};
    for (const Case& c : cases) {
        std::string events;  // "q" for a query, "p" for a pause
        std::vector<std::chrono::nanoseconds> pauses;
        int polls = 0;
        const PollOutcome outcome = PollUntilAnswered(
            [&] {
                events += 'q';
                // Pre-increment numbers the first query as poll 1, so answersOnPoll 1 answers at
                // once.
                return ++polls == c.answersOnPoll;
            },
            [&](std::chrono::nanoseconds pause) {
                events += 'p';
                pauses.push_back(pause);
            });
        EXPECT_EQ(outcome.answered, c.answered) << c.answersOnPoll;
        EXPECT_EQ(outcome.polls, c.polls) << c.answersOnPoll;

        std::string expected = "q";
        // For 3 polls this expects "qpqpq": there is no pause before the first query or after the
        // last.
        for (int i = 1; i < c.polls; ++i) expected += "pq";
        EXPECT_EQ(events, expected) << c.answersOnPoll;
        for (const auto pause : pauses) EXPECT_EQ(pause, std::chrono::milliseconds(500));
    }
}

}  // namespace
}  // namespace tq7ctl

namespace tq7ctl {
namespace {

TEST(RebootWait, AsksAgainAtOnceUntilAnsweredOrTheWaitIsOver) {
    using namespace std::chrono_literals;
    const platform::Clock::time_point start{};
    struct Case {
        int answersOnPoll;  // 0: never
        bool answered;
        int polls;
    };
    // Each unanswered question costs kQuestionWait; asked at 0, 1, 2 and 3 of them, then the wait is over.
    const Case cases[] = {{1, true, 1}, {3, true, 3}, {4, true, 4}, {0, false, 4}};
    for (const Case& c : cases) {
        platform::Clock::time_point clock = start;
        int polls = 0;
        const PollOutcome outcome = AskUntilAnswered(
            [&] {
                if (++polls == c.answersOnPoll) return true;
                // Only an unanswered question moves the fake clock on, by kQuestionWait.
                clock += kQuestionWait;
                return false;
            },
            start + 3 * kQuestionWait + 1ns, [&] { return clock; });
        EXPECT_EQ(outcome.answered, c.answered) << c.answersOnPoll;
        EXPECT_EQ(outcome.polls, c.polls) << c.answersOnPoll;
    }
    EXPECT_LE(kQuestionWait, 500ms);
}

}  // namespace
}  // namespace tq7ctl
