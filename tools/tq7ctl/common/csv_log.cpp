#include "tools/tq7ctl/common/csv_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

namespace tq7ctl {
namespace {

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

std::string HeaderLine(std::span<const std::string_view> header) {
    std::string line;
    for (const std::string_view name : header) {
        if (!line.empty()) line += ',';
        line += name;
    }
    return line;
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

CsvLog::CsvLog(const std::string& path, std::span<const std::string_view> header, CsvLogNames names) {
    const std::string file(names.file);
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = "cannot open the " + file + " '" + path + "': " + std::strerror(errno);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? "the " + file + " '" + path + "' is in use by another run"
                                       : "cannot lock the " + file + " '" + path + "': " + std::strerror(errno);
    } else if (TakeEarlier(path, header, names)) {
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

CsvLog::~CsvLog() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CsvLog::TakeEarlier(const std::string& path, std::span<const std::string_view> header, CsvLogNames names) {
    const std::string file(names.file);
    const std::optional<std::string> text = ReadAll(m_fd);
    if (!text) {
        m_error = "cannot read the " + file + " '" + path + "': " + std::strerror(errno);
        return false;
    }
    if (text->empty()) {
        if (WriteAll(m_fd, HeaderLine(header) + "\r\n")) return true;
        m_error = "cannot write the " + file + " '" + path + "': " + std::strerror(errno);
        return false;
    }
    text::CsvTable table = text::ReadCsv(*text);
    if (table.problem || table.rows.empty() || !std::ranges::equal(table.rows.front().fields, header)) {
        m_error = "'" + path + "' is no " + std::string(names.kind) + ": it does not start with the line " +
                  HeaderLine(header) + ", or a quote in it is left open";
        return false;
    }
    m_earlier = std::move(table.rows);
    // A run that ended halfway through a record must not glue the next one to it.
    if (text->back() != '\n' && !WriteAll(m_fd, "\r\n")) {
        m_error = "cannot write the " + file + " '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CsvLog::Append(std::span<const std::string> fields) {
    return WriteAll(m_fd, text::CsvRecord(fields)) && ::fdatasync(m_fd) == 0;
}

}  // namespace tq7ctl
