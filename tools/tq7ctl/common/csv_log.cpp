/*
 * Keeps an append-only CSV log. The constructor opens or creates the file, refuses anything but a
 * regular file and takes an exclusive non-blocking lock, held until destruction. TakeEarlier then
 * writes the header or checks it. Every failure leaves the descriptor closed with m_error set, so
 * IsOpen() and Error() are all that construction reports. Append writes one encoded record per
 * call and syncs it with fdatasync before it reports success.
 */
#include "tools/tq7ctl/common/csv_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "text/csv.h"
#include "tools/command_line/parse.h"

namespace tq7ctl {
namespace {

// Loops until every byte is written and retries on EINTR; a write of zero bytes counts as a
// failure, so the loop cannot spin.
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
        // pread at explicit offsets reads from the file's start whatever the descriptor's offset
        // is, and O_APPEND sends later writes to the end regardless.
        const ssize_t got = ::pread(fd, block, sizeof block, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(block, static_cast<std::size_t>(got));
        at += got;
    }
}

// Joins the names with commas and quotes none of them.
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
    // The twenty characters and the terminator fit well within 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

CsvLog::CsvLog(const std::string& path, std::span<const std::string_view> header, CsvLogNames names,
               const CsvLogReader& read)
    : m_path(path), m_names(names) {
    const std::string file = std::string(names.file) + " " + cmdline::Quoted(path);
    // Not blocking on a FIFO nobody writes to; a device or a FIFO is refused once open.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (m_fd < 0) {
        m_error = "cannot open the " + file + ": " + std::strerror(errno);
        return;
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_error = "the " + file + " is not a regular file";
    } else if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? "the " + file + " is in use by another run"
                                       : "cannot lock the " + file + ": " + std::strerror(errno);
    } else if (TakeEarlier(header, read)) {
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

CsvLog::~CsvLog() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CsvLog::TakeEarlier(std::span<const std::string_view> header, const CsvLogReader& read) {
    const std::string file = std::string(m_names.file) + " " + cmdline::Quoted(m_path);
    const std::optional<std::string> text = ReadAll(m_fd);
    if (!text) {
        m_error = "cannot read the " + file + ": " + std::strerror(errno);
        return false;
    }
    // An empty file, new or not, gets the header with a CRLF end, synced before the log counts as
    // open.
    if (text->empty()) {
        if (WriteAll(m_fd, HeaderLine(header) + "\r\n") && ::fdatasync(m_fd) == 0) return true;
        m_error = "cannot write the " + file + ": " + std::strerror(errno);
        return false;
    }
    // A given reader replaces the header check entirely. Its message is appended straight after
    // the quoted path, so it must start with its own space.
    if (read) {
        if (const std::string why = read(*text); !why.empty()) {
            m_error = cmdline::Quoted(m_path) + why;
            return false;
        }
    } else if (const text::CsvTable table = text::ReadCsv(*text);
               table.problem || table.rows.empty() || !std::ranges::equal(table.rows.front().fields, header)) {
        m_error = cmdline::Quoted(m_path) + " is no " + std::string(m_names.kind) +
                  ": it does not start with the line " + HeaderLine(header) + ", or a quote in it is left open";
        return false;
    }
    // A run that ended halfway through a record must not glue the next one to it.
    if (text->back() != '\n' && !WriteAll(m_fd, "\r\n")) {
        m_error = "cannot write the " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CsvLog::Append(std::span<const std::string> fields) {
    if (WriteAll(m_fd, text::CsvRecord(fields)) && ::fdatasync(m_fd) == 0) return true;
    m_error = "the " + std::string(m_names.file) + " " + cmdline::Quoted(m_path) +
              " could not be written: " + std::strerror(errno);
    return false;
}

}  // namespace tq7ctl
