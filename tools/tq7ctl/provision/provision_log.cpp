#include "tools/tq7ctl/provision/provision_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "text/csv.h"
#include "text/ipv4.h"
#include "tools/command_line/parse.h"

namespace tq7ctl {
namespace {

constexpr std::size_t kLogColumns = 5;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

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

// The last row of an address decides whether it is given; a row that cannot be read stops the
// run, as skipping it could give its address twice.
ProvisionLogContents ReadProvisionLog(std::string_view text) {
    ProvisionLogContents contents;
    const text::CsvTable table = text::ReadCsv(text);
    const std::vector<std::string> header{"time", "serial", "tty", "address", "result"};
    if (table.rows.empty() || table.rows.front().fields != header) {
        contents.error = " is no provisioning log: it does not start with the line " + std::string(kProvisionLogHeader);
        return contents;
    }
    if (table.problem) {
        contents.error = " line " + std::to_string(table.problem->line) + ": " + table.problem->what +
                         "; mend the line, and no address is given twice";
        return contents;
    }
    std::map<std::string, bool> givenByLastRow;
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const text::CsvRow& row = table.rows[i];
        const auto address = row.fields.size() == kLogColumns
                                 ? text::ParseIpv4(Trimmed(row.fields[3]), text::LeadingZeros::kDropped)
                                 : std::nullopt;
        if (!address)
            return {.error = " line " + std::to_string(row.line) +
                             " cannot be read: a row is time,serial,tty,address,result with a dotted address; "
                             "mend it, and no address is given twice"};
        const std::string addressText = text::Ipv4Text(*address);
        const std::string result = Lower(Trimmed(row.fields[4]));
        givenByLastRow[addressText] = !LeftUntouched(result);
        const std::string serial(Trimmed(row.fields[1]));
        if (result == kUnitDone && !serial.empty()) contents.doneUnits[serial] = addressText;
    }
    for (const auto& [address, given] : givenByLastRow)
        if (given) contents.given.insert(address);
    return contents;
}

bool LeftUntouched(std::string_view result) {
    const std::string lower = Lower(Trimmed(result));
    return lower == kNoTtyResult || lower == kNoLoginResult || lower == kUntouchedInterrupted;
}

ProvisionLog::ProvisionLog(const std::string& path) : m_path(path) {
    // Not blocking on a FIFO nobody writes to; a device or a FIFO is refused once open.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (m_fd < 0) {
        m_error = "cannot open the log " + cmdline::Quoted(path) + ": " + std::strerror(errno);
        return;
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_error = "the log " + cmdline::Quoted(path) + " is not a regular file";
    } else if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? "the log " + cmdline::Quoted(path) + " is in use by another run"
                                       : "cannot lock the log " + cmdline::Quoted(path) + ": " + std::strerror(errno);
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
        m_error = "cannot read the log " + cmdline::Quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    if (text->empty()) {
        if (WriteAll(m_fd, std::string(kProvisionLogHeader) + "\r\n") && ::fdatasync(m_fd) == 0) return true;
        m_error = "cannot write the log " + cmdline::Quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    ProvisionLogContents contents = ReadProvisionLog(*text);
    if (!contents.error.empty()) {
        m_error = cmdline::Quoted(path) + contents.error;
        return false;
    }
    m_given = std::move(contents.given);
    m_doneUnits = std::move(contents.doneUnits);
    // A run that ended halfway through a row must not glue the next row to it.
    if (text->back() != '\n' && !WriteAll(m_fd, "\r\n")) {
        m_error = "cannot write the log " + cmdline::Quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ProvisionLog::Append(const ProvisionRow& row) {
    const std::vector<std::string> fields{row.time, row.serial, row.tty, row.address, row.result};
    if (WriteAll(m_fd, text::CsvRecord(fields)) && ::fdatasync(m_fd) == 0) return true;
    m_error = "the log " + cmdline::Quoted(m_path) + " could not be written: " + std::strerror(errno);
    return false;
}

}  // namespace tq7ctl
