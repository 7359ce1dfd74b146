#pragma once
// The results of apply kept in a file: one record per row as it ends, so that a run cut short can
// be taken up again where it failed (apply --only-failed). The file is a plan too: its rows carry
// the plan's columns, the current ones as the converter reported them before the run.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tq7ctl/common/csv_log.h"
#include "tools/tq7ctl/plan/apply_row.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

// The plan's columns, then these.
inline constexpr std::string_view kResultColumns[] = {"status", "reason", "time"};

class ResultsFile {
public:
    // Opens `path` for appending, creating it with its header line; an existing file must be such a
    // results file. Locked while open. On failure IsOpen() is false and Error() says why.
    explicit ResultsFile(const std::string& path);

    bool IsOpen() const { return m_log.IsOpen(); }
    const std::string& Error() const { return m_log.Error(); }

    // `before` is what the converter reported before the run, when it was heard.
    bool Append(const PlanRow& row, const std::optional<NetworkSettings>& before, const RowResult& result);

private:
    CsvLog m_log;
};

// The planned settings of each converter whose last row in a results file shows it done (verified,
// unchanged or skipped); a row of the plan is done when its planned settings are these. Nothing,
// with the reason in `error`, when `text` is no results file.
std::optional<std::map<Mac, NetworkSettings>> DoneInResults(std::string_view text, std::string& error);

}  // namespace tq7ctl
