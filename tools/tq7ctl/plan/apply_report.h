#pragma once
// Where each row's result goes as it ends: a line (or JSON object) on the output, a record in the
// results file, and the tally the summary is made from.

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "tools/tq7ctl/plan/apply_row.h"
#include "tools/tq7ctl/plan/plan.h"
#include "tools/tq7ctl/plan/results_file.h"

namespace tq7ctl {

class ApplyReport {
public:
    // `results` may be null; `before` holds what converters reported before the run.
    ApplyReport(std::ostream& out, std::ostream& err, bool json, ResultsFile* results,
                const std::map<Mac, NetworkSettings>& before);

    void RowEnded(const PlanRow& row, const RowResult& result);

    // False once a record could not be written to the results file (said on the error stream).
    bool ResultsKept() const { return m_resultsKept; }
    // Every row succeeded (verified, unchanged or skipped).
    bool AllSucceeded() const { return m_failed == 0; }
    // "tq7ctl: 5 rows: 2 verified, 1 unchanged, 2 not-started", the statuses in the manual's order.
    std::string Summary() const;

private:
    std::ostream& m_out;
    std::ostream& m_err;
    const bool m_json;
    ResultsFile* const m_results;
    const std::map<Mac, NetworkSettings>& m_before;
    std::map<RowStatus, std::size_t> m_counts;
    std::size_t m_rows = 0;
    std::size_t m_failed = 0;
    bool m_resultsKept = true;
};

}  // namespace tq7ctl
