#pragma once
// A CSV file (RFC 4180) that grows by one record at a time and keeps each on the disk as it is
// written, so that a run cut short loses nothing it reported: a regular file, opened for appending
// and locked, created with its header line, refused when it starts with another.

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq7ctl {

// "2024-05-17T09:30:00Z": UTC, to the second, sorts as it reads; the time a log's records carry.
std::string LogTime(std::chrono::system_clock::time_point when);

// What the messages call the file: "log" and "provisioning log".
struct CsvLogNames {
    std::string_view file;
    std::string_view kind;
};

// Reads what a log held when it was opened; returns why it cannot be taken (the message goes on
// after the file's quoted name: " line 7 cannot be read: ..."), or nothing.
using CsvLogReader = std::function<std::string(std::string_view text)>;

class CsvLog {
public:
    // Throws nothing; on failure IsOpen() is false and Error() says why. Without `read`, an existing
    // file must start with `header` and be well-formed.
    CsvLog(const std::string& path, std::span<const std::string_view> header, CsvLogNames names,
           const CsvLogReader& read = {});
    ~CsvLog();
    CsvLog(const CsvLog&) = delete;
    CsvLog& operator=(const CsvLog&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

    // Writes the record in one write and waits until it is on the disk; false, with Error() saying
    // why, when it could not be.
    bool Append(std::span<const std::string> fields);

private:
    bool TakeEarlier(std::span<const std::string_view> header, const CsvLogReader& read);

    std::string m_path;
    CsvLogNames m_names;
    int m_fd = -1;
    std::string m_error;
};

}  // namespace tq7ctl
