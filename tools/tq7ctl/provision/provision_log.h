#pragma once
// The log of a provisioning run: a CSV file (RFC 4180) of rows "time,serial,tty,address,result".
// Each unit gets a row with the result "started" on the disk before anything is sent to it, and a
// row with its result once it ends, so that a run cut short at any point, even by a power cut,
// loses no unit and the next run knows which addresses are given.

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tq7ctl/common/csv_log.h"

namespace tq7ctl {

struct ProvisionRow {
    std::string time, serial, tty, address, result;
};

// A column of the log: the name its first line gives it and the row's field it holds.
struct ProvisionLogColumn {
    std::string_view name;
    std::string ProvisionRow::*field;
};
// Every column, in the order a new log is written. Rows are read by the names of the columns, so
// a log whose columns were moved, or given one more, in a spreadsheet is still read and written
// in its own order.
std::span<const ProvisionLogColumn> ProvisionLogColumns();

// The result of a unit that took its address and all else.
inline constexpr std::string_view kUnitDone = "ok";
// Written before a unit is touched; the last word on a unit whose run ended unseen.
inline constexpr std::string_view kUnitStarted = "started";
// The results of a unit that was never sent a setting: its address is free again. Any other result,
// "started" among them, keeps the address given, as the unit may hold it.
inline constexpr std::string_view kNoTtyResult = "failed: its tty would not open";
inline constexpr std::string_view kNoLoginResult = "failed: login";
inline constexpr std::string_view kUntouchedInterrupted = "interrupted before any setting";

// Whether a unit with this result took no setting (spaces and case as people edit them).
bool LeftUntouched(std::string_view result);

// What a log's text says: the addresses whose last row does not say the unit was left untouched,
// the units whose last row is kUnitDone and that have a serial number, with their addresses, and
// the field each of its columns holds, in its order (none for a column of the log's reader's own);
// or, when its first line lacks a column or a row cannot be read, why (after the log's name:
// " line 7 cannot be read: ...").
struct ProvisionLogContents {
    std::set<std::string> given;
    std::map<std::string, std::string> doneUnits;
    std::vector<std::string ProvisionRow::*> columns;
    std::string error;
};
ProvisionLogContents ReadProvisionLog(std::string_view text);

class ProvisionLog {
public:
    // Opens `path` for appending, creating it with its header line; an existing file must be a
    // regular file and such a log, each row one that can be read (values trimmed of spaces, results
    // in any case), or the error names the first line that cannot. The file stays locked while it is
    // open: two runs sharing it at once could give one address twice. Throws nothing; on failure
    // IsOpen() is false and Error() says why.
    explicit ProvisionLog(const std::string& path);
    ProvisionLog(const ProvisionLog&) = delete;
    ProvisionLog& operator=(const ProvisionLog&) = delete;

    bool IsOpen() const { return m_log.IsOpen(); }
    const std::string& Error() const { return m_log.Error(); }

    // The addresses whose last row does not say the unit was left untouched, and the units whose
    // last row is kUnitDone and that have a serial number, with their addresses.
    const std::set<std::string>& Given() const { return m_given; }
    const std::map<std::string, std::string>& DoneUnits() const { return m_doneUnits; }

    // Writes the row in one write and waits until it is on the disk; false, with Error() saying
    // why, when it could not be.
    bool Append(const ProvisionRow& row);

private:
    // Filled while m_log opens, so declared before it.
    std::set<std::string> m_given;
    std::map<std::string, std::string> m_doneUnits;
    std::vector<std::string ProvisionRow::*> m_columns;
    CsvLog m_log;
};

}  // namespace tq7ctl
