#include "tools/tq7ctl/provision/provision_log.h"

#include <algorithm>
#include <cctype>

#include "text/csv.h"
#include "text/ipv4.h"

namespace tq7ctl {
namespace {

constexpr std::string_view kLogColumns[] = {"time", "serial", "tty", "address", "result"};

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

}  // namespace

// The last row of an address decides whether it is given; a row that cannot be read stops the
// run, as skipping it could give its address twice.
ProvisionLogContents ReadProvisionLog(std::string_view text) {
    ProvisionLogContents contents;
    const text::CsvTable table = text::ReadCsv(text);
    if (table.rows.empty() || !std::ranges::equal(table.rows.front().fields, kLogColumns)) {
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
        const auto address = row.fields.size() == std::size(kLogColumns)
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

ProvisionLog::ProvisionLog(const std::string& path)
    : m_log(path, kLogColumns, {"log", "provisioning log"}, [this](std::string_view text) {
          ProvisionLogContents contents = ReadProvisionLog(text);
          m_given = std::move(contents.given);
          m_doneUnits = std::move(contents.doneUnits);
          return contents.error;
      }) {}

bool ProvisionLog::Append(const ProvisionRow& row) {
    const std::vector<std::string> fields{row.time, row.serial, row.tty, row.address, row.result};
    return m_log.Append(fields);
}

}  // namespace tq7ctl
