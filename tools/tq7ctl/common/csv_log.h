#pragma once
// A CSV file (RFC 4180) that grows by one record at a time and keeps each on the disk as it is
// written, so that a run cut short loses nothing it reported: opened for appending and locked,
// created with its header line, refused when it starts with another.

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/csv.h"

namespace tq7ctl {

// "2024-05-17T09:30:00Z": UTC, to the second, sorts as it reads; the time a log's records carry.
std::string LogTime(std::chrono::system_clock::time_point when);

// What the messages call the file: "log" and "provisioning log".
struct CsvLogNames {
    std::string_view file;
    std::string_view kind;
};

class CsvLog {
public:
    // Throws nothing; on failure IsOpen() is false and Error() says why.
    CsvLog(const std::string& path, std::span<const std::string_view> header, CsvLogNames names);
    ~CsvLog();
    CsvLog(const CsvLog&) = delete;
    CsvLog& operator=(const CsvLog&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

    // The records the file held when it was opened, its header first.
    const std::vector<text::CsvRow>& Earlier() const { return m_earlier; }

    // Writes the record in one write and waits until it is on the disk; false when it could not be.
    bool Append(std::span<const std::string> fields);

private:
    bool TakeEarlier(const std::string& path, std::span<const std::string_view> header, CsvLogNames names);

    int m_fd = -1;
    std::string m_error;
    std::vector<text::CsvRow> m_earlier;
};

}  // namespace tq7ctl
