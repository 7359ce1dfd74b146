#include "tools/tq7ctl/provision/provision_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "text/csv.h"

namespace tq7ctl {
namespace {

constexpr std::size_t kLogColumns = 5;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(block, static_cast<std::size_t>(got));
        at += got;
    }
}

}  // namespace

std::string LogTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

ProvisionLog::ProvisionLog(const std::string& path) {
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = "cannot open the log '" + path + "': " + std::strerror(errno);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? "the log '" + path + "' is in use by another run"
                                       : "cannot lock the log '" + path + "': " + std::strerror(errno);
    } else if (ReadGiven(path)) {
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

ProvisionLog::~ProvisionLog() {
    if (m_fd >= 0) ::close(m_fd);
}

bool ProvisionLog::ReadGiven(const std::string& path) {
    const std::optional<std::string> text = ReadAll(m_fd);
    if (!text) {
        m_error = "cannot read the log '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (text->empty()) {
        if (WriteAll(m_fd, std::string(kProvisionLogHeader) + "\r\n")) return true;
        m_error = "cannot write the log '" + path + "': " + std::strerror(errno);
        return false;
    }
    const text::CsvTable table = text::ReadCsv(*text);
    const std::vector<std::string> header{"time", "serial", "tty", "address", "result"};
    if (table.problem || table.rows.empty() || table.rows.front().fields != header) {
        m_error = "'" + path + "' is no provisioning log: it does not start with the line " +
                  std::string(kProvisionLogHeader) + ", or a quote in it is left open";
        return false;
    }
    for (const text::CsvRow& row : table.rows)
        if (const std::vector<std::string>& record = row.fields;
            record.size() == kLogColumns && record[4] == kUnitDone) {
            m_given.insert(record[3]);
            if (!record[1].empty()) m_doneUnits[record[1]] = record[3];
        }
    // A run that ended halfway through a row must not glue the next row to it.
    if (text->back() != '\n' && !WriteAll(m_fd, "\r\n")) {
        m_error = "cannot write the log '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ProvisionLog::Append(const ProvisionRow& row) {
    const std::vector<std::string> fields{row.time, row.serial, row.tty, row.address, row.result};
    return WriteAll(m_fd, text::CsvRecord(fields)) && ::fdatasync(m_fd) == 0;
}

}  // namespace tq7ctl
