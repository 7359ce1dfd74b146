#pragma once
// The log of a provisioning run: a CSV file (RFC 4180) with one row per unit,
// "time,serial,tty,address,result", appended as each unit ends, so that a run cut short loses no
// unit and the next run knows which addresses are given.

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tq7ctl/common/csv_log.h"

namespace tq7ctl {

struct ProvisionRow {
    std::string time, serial, tty, address, result;
};

inline constexpr std::string_view kProvisionLogHeader = "time,serial,tty,address,result";
// The result of a unit that took its address; any other leaves the address free.
inline constexpr std::string_view kUnitDone = "ok";

class ProvisionLog {
public:
    // Opens `path` for appending, creating it with its header line; an existing file must be such a
    // log. The file stays locked while it is open: two runs sharing it at once could give one address
    // twice. Throws nothing; on failure IsOpen() is false and Error() says why.
    explicit ProvisionLog(const std::string& path);
    ProvisionLog(const ProvisionLog&) = delete;
    ProvisionLog& operator=(const ProvisionLog&) = delete;

    bool IsOpen() const { return m_log.IsOpen(); }
    const std::string& Error() const { return m_log.Error(); }

    // The addresses of the rows whose result is kUnitDone, and the units of those rows that have a
    // serial number, with their addresses.
    const std::set<std::string>& Given() const { return m_given; }
    const std::map<std::string, std::string>& DoneUnits() const { return m_doneUnits; }

    // Writes the row in one write and waits until it is on the disk; false when it could not be.
    bool Append(const ProvisionRow& row);

private:
    CsvLog m_log;
    std::set<std::string> m_given;
    std::map<std::string, std::string> m_doneUnits;
};

}  // namespace tq7ctl
