#pragma once
// The log of a provisioning run: a CSV file (RFC 4180) with a header line naming its columns and
// one row per unit, appended as each unit ends, so that a run cut short loses no unit and the next
// run knows which addresses are given.

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tq7ctl {

struct ProvisionRow {
    std::string time, serial, tty, address, result;
};

// The log's columns in the order they are written, each a field of the row under its header name.
struct LogColumn {
    std::string_view name;
    std::string ProvisionRow::*field;
};
inline constexpr LogColumn kLogColumns[] = {{"time", &ProvisionRow::time},
                                            {"serial", &ProvisionRow::serial},
                                            {"tty", &ProvisionRow::tty},
                                            {"address", &ProvisionRow::address},
                                            {"result", &ProvisionRow::result}};

// "time,serial,tty,address,result": the header line without its line end.
std::string LogHeader();
// The result of a unit that took its address; any other leaves the address free.
inline constexpr std::string_view kUnitDone = "ok";

// "2024-05-17T09:30:00Z": UTC, to the second, sorts as it reads.
std::string LogTime(std::chrono::system_clock::time_point when);

class ProvisionLog {
public:
    // Opens `path` for appending, creating it with its header line; an existing file must be such a
    // log. The file stays locked while it is open: two runs sharing it at once could give one address
    // twice. Throws nothing; on failure IsOpen() is false and Error() says why.
    explicit ProvisionLog(const std::string& path);
    ~ProvisionLog();
    ProvisionLog(const ProvisionLog&) = delete;
    ProvisionLog& operator=(const ProvisionLog&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

    // The addresses of the rows whose result is kUnitDone, and the units of those rows that have a
    // serial number, with their addresses.
    const std::set<std::string>& Given() const { return m_given; }
    const std::map<std::string, std::string>& DoneUnits() const { return m_doneUnits; }

    // Writes the row in one write, each field in its column, and waits until it is on the disk;
    // false when it could not be.
    bool Append(const ProvisionRow& row);

private:
    bool ReadGiven(const std::string& path);

    int m_fd = -1;
    std::string m_error;
    std::set<std::string> m_given;
    std::map<std::string, std::string> m_doneUnits;
    // Where the file keeps each of kLogColumns, by its header line, and how many columns it has.
    std::array<std::size_t, std::size(kLogColumns)> m_places = [] {
        std::array<std::size_t, std::size(kLogColumns)> inOrder{};  // as a new log has them
        for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
        return inOrder;
    }();
    std::size_t m_columns = std::size(kLogColumns);
};

}  // namespace tq7ctl
