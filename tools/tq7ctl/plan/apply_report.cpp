/*
 * Collects each row as it ends. RowEnded prints the row as a line or as a JSON object, counts it
 * by status and by failure, and appends it to the results file together with the converter's
 * settings from before the run. Summary then renders the counts. After one failed append, no
 * further append is tried, ResultsKept turns false, and the error stream says that no further row
 * is started.
 */
#include "tools/tq7ctl/plan/apply_report.h"

#include "tools/tq7ctl/plan/apply_output.h"
#include "tools/tq7ctl/plan/heard_settings.h"

namespace tq7ctl {

ApplyReport::ApplyReport(std::ostream& out, std::ostream& err, bool json, ResultsFile* results,
                         const std::map<Mac, NetworkSettings>& before)
    : m_out(out), m_err(err), m_json(json), m_results(results), m_before(before) {}

void ApplyReport::RowEnded(const PlanRow& row, const RowResult& result) {
    m_out << (m_json ? ResultJson(row, result) : ResultLine(row, result)) << std::endl;
    ++m_rows;
    ++m_counts[result.status];
    if (!Succeeded(result.status)) ++m_failed;
    // Once an append has failed, none is tried again, so the error message is printed at most
    // once.
    if (!m_results || !m_resultsKept) return;
    const auto before = m_before.find(row.mac);
    // A MAC that was not heard before the run is appended with no prior settings.
    if (m_results->Append(row, before == m_before.end() ? std::nullopt : std::optional(before->second), result)) return;
    m_resultsKept = false;
    m_err << "tq7ctl: the results file could not be written; no further row is started" << std::endl;
}

std::string ApplyReport::Summary() const {
    std::string summary = "tq7ctl: " + std::to_string(m_rows) + (m_rows == 1 ? " row:" : " rows:");
    const char* separator = " ";
    // Only statuses that occurred appear, in kEveryStatus order. Example: counts of 2 verified and
    // 1 skipped give "tq7ctl: 3 rows: 2 verified, 1 skipped".
    for (const RowStatus status : kEveryStatus)
        if (const auto count = m_counts.find(status); count != m_counts.end()) {
            summary += separator + std::to_string(count->second) + ' ' + std::string(StatusName(status));
            separator = ", ";
        }
    return summary;
}

}  // namespace tq7ctl
