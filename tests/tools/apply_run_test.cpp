// The run of a plan's rows with the rows carried out by stand-ins: how many at once, the first
// batch, the failure limit and a stop from outside.

#include "tools/tq7ctl/plan/apply_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tq7ctl {
namespace {

using namespace std::chrono_literals;

std::vector<PlanRow> Rows(std::size_t count) {
    std::vector<PlanRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) rows[i].line = i + 2;
    return rows;
}

// A result with only the status set and the other two fields empty. Every carried-out row in these
// tests ends this way.
RowResult Ending(RowStatus status) { return {status, {}, std::nullopt}; }

// What the run reported: "line:status" in the order the rows ended.
struct Reported {
    // Entries such as "3:refused", in the order the report hook was called. StatusName gives the
    // word after the colon.
    std::vector<std::string> rows;
    void Add(const PlanRow& row, const RowResult& result) {
        rows.push_back(std::to_string(row.line) + ":" + std::string(StatusName(result.status)));
    }
};

// Bundles carry-out, report and stop into RunHooks in that order. The report lambda holds
// `reported` by reference, so the Reported must outlive RunRows. By default the stop hook never
// asks to stop.
RunHooks Hooks(
    std::function<RowResult(const PlanRow&)> carryOut, Reported& reported,
    std::function<StopRequest()> stop = [] { return StopRequest::kNone; }) {
    return {std::move(carryOut),
            [&reported](const PlanRow& row, const RowResult& result) { reported.Add(row, result); }, std::move(stop)};
}

// Each row waits until three are under way (or every row has started), so the third is reached.
TEST(ApplyRun, NeverMoreRowsUnderWayThanAllowed) {
    const std::vector<PlanRow> rows = Rows(8);
    std::mutex lock;
    std::condition_variable changed;
    // underWay counts rows inside carry-out right now, most is its peak, and started counts rows
    // that have entered at all.
    int underWay = 0, most = 0, started = 0;
    bool filled = false;
    Reported reported;
    RunRows(rows, {.parallel = 3, .canary = 0, .maxFailures = 0},
            Hooks(
                [&](const PlanRow&) {
                    std::unique_lock guard(lock);
                    most = std::max(most, ++underWay);
                    ++started;
                    // filled latches once three rows were under way together. From then on no row
                    // waits, so the remaining five run through.
                    filled = filled || underWay == 3;
                    changed.notify_all();
                    // The 5s bound ends the wait if the run never allows three at once. The test
                    // then fails on `most` instead of hanging.
                    changed.wait_for(guard, 5s, [&] { return filled || started == 8; });
                    --underWay;
                    return Ending(RowStatus::kVerified);
                },
                reported));
    // With parallel 3 the peak must be exactly 3. Higher breaks the limit, and lower means the run
    // never filled its slots.
    EXPECT_EQ(most, 3);
    EXPECT_EQ(reported.rows.size(), 8u);
}

TEST(ApplyRun, TheFirstBatchAloneThenTheRestOnlyWhenItSucceeded) {
    struct Case {
        std::size_t failingRow;  // index; 99: none
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {99, {"2:verified", "3:verified", "4:verified", "5:verified"}},
        {1, {"2:verified", "3:refused", "4:not-started", "5:not-started"}},
    };
    for (const Case& c : cases) {
        const std::vector<PlanRow> rows = Rows(4);
        std::mutex lock;
        std::condition_variable changed;
        std::set<std::size_t> ended;
        bool startedEarly = false;
        Reported reported;
        RunRows(rows, {.parallel = 4, .canary = 2, .maxFailures = 0},
                Hooks(
                    [&](const PlanRow& row) {
                        const std::size_t index = row.line - 2;
                        std::unique_lock guard(lock);
                        // The first row ends after the second, so that a rule counting rows
                        // ended instead of the batch's own would show.
                        if (index == 0) changed.wait_for(guard, 5s, [&] { return ended.contains(1); });
                        // A row beyond the canary batch that starts before both canary rows have
                        // ended means the run did not wait for the batch.
                        if (index >= 2 && !(ended.contains(0) && ended.contains(1))) startedEarly = true;
                        ended.insert(index);
                        changed.notify_all();
                        return Ending(index == c.failingRow ? RowStatus::kRefused : RowStatus::kVerified);
                    },
                    reported));
        EXPECT_FALSE(startedEarly) << c.failingRow;
        // Sorted because the canary rows, and the two after them under parallel 4, can be reported
        // in either order.
        std::vector<std::string> sorted = reported.rows;
        std::ranges::sort(sorted);
        EXPECT_EQ(sorted, c.reported) << c.failingRow;
    }
}

TEST(ApplyRun, AFailureLimitStartsNoNewRowAndZeroNeverStops) {
    struct Case {
        std::size_t maxFailures;
        std::size_t carriedOut;
    };
    // With parallel 1 rows run one at a time and each fails with no-answer. maxFailures 2 stops
    // new rows after the second failure, and 5 after the fifth. 0 sets no limit, so all six run.
    for (const Case c : {Case{2, 2}, Case{5, 5}, Case{0, 6}}) {
        const std::vector<PlanRow> rows = Rows(6);
        std::atomic<std::size_t> carriedOut{0};
        Reported reported;
        RunRows(rows, {.parallel = 1, .canary = 0, .maxFailures = c.maxFailures},
                Hooks(
                    [&](const PlanRow&) {
                        ++carriedOut;
                        return Ending(RowStatus::kNoAnswer);
                    },
                    reported));
        EXPECT_EQ(carriedOut, c.carriedOut) << c.maxFailures;
        // Every row is reported, run or not, and with one row at a time the order is the row
        // order: {2, 2} gives "2:no-answer", "3:no-answer", then "4:not-started" to
        // "7:not-started".
        ASSERT_EQ(reported.rows.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(reported.rows[i], std::to_string(i + 2) + (i < c.carriedOut ? ":no-answer" : ":not-started"));
    }
}

// The two rows under way are held until the test lets them go.
TEST(ApplyRun, AStopLetsTheRowsUnderWayFinishOrEndsThemAtOnce) {
    // Rows 2 and 3 fill both slots and block. The stop then comes while exactly those two are
    // under way.
    for (const StopRequest stop : {StopRequest::kStartNothingNew, StopRequest::kAtOnce}) {
        const std::vector<PlanRow> rows = Rows(5);
        std::mutex lock;
        std::condition_variable changed;
        int underWay = 0;
        bool released = false;
        std::atomic<int> finished{0};
        Reported reported;
        const RunOutcome outcome = RunRows(rows, {.parallel = 2, .canary = 0, .maxFailures = 0},
                                           Hooks(
                                               [&](const PlanRow&) {
                                                   std::unique_lock guard(lock);
                                                   ++underWay;
                                                   changed.notify_all();
                                                   changed.wait(guard, [&] { return released; });
                                                   guard.unlock();
                                                   ++finished;  // the last this thread touches of the test's state
                                                   return Ending(RowStatus::kVerified);
                                               },
                                               reported,
                                               [&] {
                                                   std::unique_lock guard(lock);
                                                   // The stop hook asks nothing until both slots are
                                                   // taken, so the stop always lands with exactly two
                                                   // rows running.
                                                   if (underWay < 2) return StopRequest::kNone;
                                                   // Asked to start nothing new, the run still waits for the two.
                                                   released = stop == StopRequest::kStartNothingNew;
                                                   changed.notify_all();
                                                   return stop;
                                               }));
        // Only a stop at once marks the outcome abandoned.
        EXPECT_EQ(outcome.abandoned, stop == StopRequest::kAtOnce);
        const std::string under = stop == StopRequest::kAtOnce ? "interrupted" : "verified";
        // The two rows under way are reported first, in either order. They read "verified" when
        // allowed to finish and "interrupted" when ended at once.
        std::vector<std::string> firstTwo(reported.rows.begin(), reported.rows.begin() + 2);
        std::ranges::sort(firstTwo);
        EXPECT_EQ(firstTwo, (std::vector<std::string>{"2:" + under, "3:" + under}));
        // The three rows never started follow in row order.
        EXPECT_EQ(std::vector<std::string>(reported.rows.begin() + 2, reported.rows.end()),
                  (std::vector<std::string>{"4:not-started", "5:not-started", "6:not-started"}));
        // The abandoned rows' threads still use this test's state: let them end before it goes.
        {
            // After a stop at once, RunRows has returned while both carry-out threads still wait
            // on this loop's locals. Releasing them and waiting for finished to reach 2 keeps
            // those locals alive until the threads are done with them.
            const std::lock_guard guard(lock);
            released = true;
            changed.notify_all();
        }
        while (finished < 2) std::this_thread::sleep_for(1ms);
    }
}

}  // namespace
}  // namespace tq7ctl
