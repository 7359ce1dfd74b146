#include "tools/tq7ctl/provision/provision_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "text/csv.h"

namespace tq7ctl {
namespace {

using ColumnPlaces = std::array<std::size_t, std::size(kLogColumns)>;

// Where each of kLogColumns is in the log, found by the names of its header line; none when one
// is missing. Columns a spreadsheet added are left alone.
std::optional<ColumnPlaces> PlacesIn(const std::vector<std::string>& header) {
    ColumnPlaces places{};
    for (std::size_t i = 0; i < std::size(kLogColumns); ++i) {
        const auto found = std::ranges::find(header, kLogColumns[i].name);
        if (found == header.end()) return std::nullopt;
        places[i] = static_cast<std::size_t>(found - header.begin());
    }
    return places;
}

// A record of the log as its row, each field taken from its column; none for a record of another
// length than the header's, such as the last one of a run cut short.
std::optional<ProvisionRow> RowOf(const std::vector<std::string>& record, const ColumnPlaces& places,
                                  std::size_t columns) {
    if (record.size() != columns) return std::nullopt;
    ProvisionRow row;
    for (std::size_t i = 0; i < places.size(); ++i) row.*kLogColumns[i].field = record[places[i]];
    return row;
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

std::string LogHeader() {
    std::string header;
    for (const LogColumn& column : kLogColumns) header.append(header.empty() ? "" : ",").append(column.name);
    return header;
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
        if (WriteAll(m_fd, LogHeader() + "\r\n")) return true;
        m_error = "cannot write the log '" + path + "': " + std::strerror(errno);
        return false;
    }
    const text::CsvTable table = text::ReadCsv(*text);
    const std::optional<ColumnPlaces> places =
        table.problem || table.rows.empty() ? std::nullopt : PlacesIn(table.rows.front().fields);
    if (!places) {
        m_error = "'" + path + "' is no provisioning log: its first line does not name the columns " + LogHeader() +
                  ", or a quote in it is left open";
        return false;
    }
    m_places = *places;
    m_columns = table.rows.front().fields.size();
    for (const text::CsvRow& record : table.rows) {
        const std::optional<ProvisionRow> row = RowOf(record.fields, m_places, m_columns);
        if (!row || row->result != kUnitDone) continue;
        m_given.insert(row->address);
        if (!row->serial.empty()) m_doneUnits[row->serial] = row->address;
    }
    // A run that ended halfway through a row must not glue the next row to it.
    if (text->back() != '\n' && !WriteAll(m_fd, "\r\n")) {
        m_error = "cannot write the log '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ProvisionLog::Append(const ProvisionRow& row) {
    std::vector<std::string> fields(m_columns);
    for (std::size_t i = 0; i < m_places.size(); ++i) fields[m_places[i]] = row.*kLogColumns[i].field;
    return WriteAll(m_fd, text::CsvRecord(fields)) && ::fdatasync(m_fd) == 0;
}

}  // namespace tq7ctl
