/*
 * Runs plan rows concurrently, with one std::thread per row, within the limits in RunRules. Go
 * loops on the caller's thread: it asks the stop hook, starts rows while MayStartMore allows, and
 * waits on the shared Board for results, joining each ended thread and calling the ended hook.
 * When nothing is under way, it reports the unstarted rows as not-started. A stop at once instead
 * detaches the threads and reports their rows interrupted.
 */
#include "tools/tq7ctl/plan/apply_run.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tq7ctl {
namespace {

// How soon the run notices a stop asked for from outside while no row ends: a signal cannot wake
// a thread that waits on a condition variable.
constexpr std::chrono::milliseconds kStopCheck{50};

// Where the rows' threads leave their results. Shared with the threads, so that one left running
// after a stop at once still has it.
struct Board {
    // Guards ended. Row threads push under it, and TakeEnded swaps the queue out under it.
    std::mutex lock;
    std::condition_variable rowEnded;
    std::deque<std::pair<std::size_t, RowResult>> ended;  // row index and result, in the order they ended
};

class Run {
public:
    Run(std::span<const PlanRow> rows, const RunRules& rules, const RunHooks& hooks)
        : m_rows(rows), m_rules(rules), m_hooks(hooks) {}

    RunOutcome Go() {
        for (;;) {
            const StopRequest stop = m_hooks.stop();
            // Checked on every pass, so a stop at once is noticed within about one kStopCheck.
            if (stop == StopRequest::kAtOnce) return Abandon();
            // kStartNothingNew skips starting but keeps taking ended rows until those under way
            // finish.
            if (stop == StopRequest::kNone) StartWhatMayStart();
            // Nothing under way means either that every row ended or that nothing more may start.
            if (m_underWay.empty()) break;
            TakeEnded();
        }
        ReportNotStarted();
        return {};
    }

private:
    bool MayStartMore() const {
        if (m_canaryFailed) return false;
        if (m_rules.maxFailures > 0 && m_failures >= m_rules.maxFailures) return false;
        if (m_next >= m_rows.size() || m_underWay.size() >= m_rules.parallel) return false;
        // After the first batch, only once all of it ended.
        return m_next < m_rules.canary || m_ended >= std::min(m_rules.canary, m_rows.size());
    }

    void StartWhatMayStart() {
        while (MayStartMore()) {
            const std::size_t index = m_next++;
            m_underWay.emplace(index,
                               std::thread([board = m_board, carryOut = m_hooks.carryOut, &row = m_rows[index], index] {
                                   RowResult result = carryOut(row);
                                   const std::lock_guard guard(board->lock);
                                   board->ended.emplace_back(index, std::move(result));
                                   board->rowEnded.notify_one();
                               }));
        }
    }

    void TakeEnded() {
        std::deque<std::pair<std::size_t, RowResult>> ended;
        {
            std::unique_lock guard(m_board->lock);
            // Waits at most kStopCheck so that the stop hook is asked again even when no row ends.
            // The predicate guards against spurious wakeups.
            m_board->rowEnded.wait_for(guard, kStopCheck, [&] { return !m_board->ended.empty(); });
            // Swapping takes every waiting result at once, so the hooks below run without holding
            // the lock.
            ended.swap(m_board->ended);
        }
        for (auto& [index, result] : ended) {
            const auto thread = m_underWay.find(index);
            // This thread has already pushed its result, so the join waits only for it to return.
            thread->second.join();
            m_underWay.erase(thread);
            ++m_ended;
            if (!Succeeded(result.status)) {
                ++m_failures;
                // A failure among the first canary rows blocks every further start.
                if (index < m_rules.canary) m_canaryFailed = true;
            }
            m_hooks.ended(m_rows[index], result);
        }
    }

    RunOutcome Abandon() {
        for (auto& [index, thread] : m_underWay) {
            // The threads are detached rather than joined because carryOut may still be blocked.
            // The caller then has to exit without releasing what carryOut uses.
            thread.detach();
            m_hooks.ended(m_rows[index], {RowStatus::kInterrupted,
                                          "the run was ended while this row was under way; "
                                          "its converter may have taken the change",
                                          std::nullopt});
        }
        m_underWay.clear();
        ReportNotStarted();
        return {.abandoned = true};
    }

    void ReportNotStarted() {
        // Advances m_next to the end, so no row is reported twice.
        for (; m_next < m_rows.size(); ++m_next)
            m_hooks.ended(m_rows[m_next], {RowStatus::kNotStarted, WhyStopped() + "; nothing was sent", std::nullopt});
    }

    std::string WhyStopped() const {
        // The reasons are checked in the same order as in MayStartMore, so a failed first batch
        // wins over the failure limit; anything else was a stop from outside. Example: "2 rows
        // failed".
        if (m_canaryFailed) return "the first " + std::to_string(m_rules.canary) + " rows did not all succeed";
        if (m_rules.maxFailures > 0 && m_failures >= m_rules.maxFailures)
            return std::to_string(m_failures) + (m_failures == 1 ? " row" : " rows") + " failed";
        return "the run was interrupted";
    }

    const std::span<const PlanRow> m_rows;
    const RunRules& m_rules;
    const RunHooks& m_hooks;
    const std::shared_ptr<Board> m_board = std::make_shared<Board>();
    std::map<std::size_t, std::thread> m_underWay;  // by row index
    std::size_t m_next = 0;                         // the first row not started
    std::size_t m_ended = 0;
    std::size_t m_failures = 0;
    bool m_canaryFailed = false;
};

}  // namespace

RunOutcome RunRows(std::span<const PlanRow> rows, const RunRules& rules, const RunHooks& hooks) {
    return Run(rows, rules, hooks).Go();
}

}  // namespace tq7ctl
