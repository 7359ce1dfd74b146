#pragma once
// Carrying out the rows of a plan many at once: at most a given number under way, a first batch
// that must succeed before the others start, a limit of failed rows, and a stop asked for from
// outside (a signal). Every row ends with one result, reported on the caller's thread as it ends.

#include <cstddef>
#include <functional>
#include <span>

#include "tools/tq7ctl/plan/apply_row.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

struct RunRules {
    std::size_t parallel = 8;     // rows under way at once, at least 1
    std::size_t canary = 0;       // the first rows, carried out alone; the others start once all succeeded
    std::size_t maxFailures = 8;  // failed rows after which none is started; 0: never
};

// What the outside asks of the run; asked whenever a row ends and several times a second between.
enum class StopRequest {
    kNone,
    kStartNothingNew,  // the rows under way finish
    kAtOnce,           // the rows under way end as interrupted now
};

struct RunHooks {
    // Carries one row out, on a thread of its own, beside the others under way.
    std::function<RowResult(const PlanRow&)> carryOut;
    // Told of each row as it ends, on the caller's thread, one at a time.
    std::function<void(const PlanRow&, const RowResult&)> ended;
    std::function<StopRequest()> stop;
};

struct RunOutcome {
    // Stopped at once: the rows under way were reported interrupted and their threads left running.
    // The caller must then end the process without releasing anything carryOut uses.
    bool abandoned = false;
};

// Starts the rows in their order. Those the run never starts (a stop, the failure limit, a first
// batch that did not succeed) are reported not-started, in their order, after the last row under
// way ended.
RunOutcome RunRows(std::span<const PlanRow> rows, const RunRules& rules, const RunHooks& hooks);

}  // namespace tq7ctl
