/*
 * Writes the results of apply as a CSV log whose columns are the plan's, then status, reason and
 * time, and reads such a file back to learn which converters are done. Append writes the row's
 * plan fields, filled by PlanFields with the settings heard before the run, then the status name,
 * the detail and the current time. DoneInResults checks the header, notes the status on each line,
 * then reads the same text again as a plan and keeps each converter's planned settings when its
 * last readable row succeeded.
 */
#include "tools/tq7ctl/plan/results_file.h"

#include <algorithm>
#include <chrono>

#include "text/csv.h"

namespace tq7ctl {
namespace {

std::vector<std::string_view> Header() {
    std::vector<std::string_view> header(std::begin(kPlanColumns), std::end(kPlanColumns));
    header.insert(header.end(), std::begin(kResultColumns), std::end(kResultColumns));
    return header;
}

}  // namespace

ResultsFile::ResultsFile(const std::string& path) : m_log(path, Header(), {"results file", "results file"}) {}

bool ResultsFile::Append(const PlanRow& row, const std::optional<NetworkSettings>& before, const RowResult& result) {
    std::vector<std::string> fields = PlanFields(row, before);
    fields.insert(fields.end(),
                  {std::string(StatusName(result.status)), result.detail, LogTime(std::chrono::system_clock::now())});
    return m_log.Append(fields);
}

std::optional<std::map<Mac, NetworkSettings>> DoneInResults(std::string_view text, std::string& error) {
    const text::CsvTable table = text::ReadCsv(text);
    const std::vector<std::string_view> header = Header();
    // The header must match exactly, in order and case, unlike the looser matching of ReadPlan.
    if (table.problem || table.rows.empty() || !std::ranges::equal(table.rows.front().fields, header)) {
        error = "it is no results file of apply --results";
        return std::nullopt;
    }
    // The status is the first field after the plan's columns.
    const std::size_t statusAt = std::size(kPlanColumns);
    std::map<std::size_t, std::string_view> statusOfLine;
    for (const text::CsvRow& row : table.rows)
        if (row.fields.size() > statusAt) statusOfLine[row.line] = row.fields[statusAt];

    std::map<Mac, NetworkSettings> done;
    // Rows come in file order, so a later row overrides an earlier one, and a row ReadPlan drops
    // for a problem neither marks nor undoes anything.
    for (const PlanRow& row : ReadPlan(text).rows) {
        // Both reads number lines from the same text, so the line joins them; a line with no
        // status field gives an empty status, which matches no succeeded status.
        const std::string_view status = statusOfLine[row.line];
        const bool rowDone = std::ranges::any_of(
            kEveryStatus, [&](RowStatus each) { return Succeeded(each) && StatusName(each) == status; });
        // The last word on a converter counts: a later failure undoes an earlier success.
        if (rowDone) {
            done[row.mac] = row.planned;
        } else {
            done.erase(row.mac);
        }
    }
    return done;
}

}  // namespace tq7ctl
