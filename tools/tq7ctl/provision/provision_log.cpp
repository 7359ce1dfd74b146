#include "tools/tq7ctl/provision/provision_log.h"

#include <algorithm>
#include <cctype>

#include "text/csv.h"
#include "text/ipv4.h"
#include "text/terminal_text.h"

namespace tq7ctl {
namespace {

constexpr ProvisionLogColumn kColumns[] = {
    {"time", &ProvisionRow::time},       {"serial", &ProvisionRow::serial}, {"tty", &ProvisionRow::tty},
    {"address", &ProvisionRow::address}, {"result", &ProvisionRow::result},
};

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

template <typename Names>
std::string Line(const Names& names) {
    std::string line;
    for (const std::string_view name : names) {
        if (!line.empty()) line += ',';
        line += name;
    }
    return line;
}

std::vector<std::string_view> ColumnNames() {
    std::vector<std::string_view> names;
    for (const ProvisionLogColumn& column : kColumns) names.push_back(column.name);
    return names;
}

// The field each of the log's columns holds, found by the names of its first line as people edit
// them; a column of the log's reader's own holds none. Why not, when a column is missing or named
// twice.
std::string ReadColumns(const std::vector<std::string>& names, std::vector<std::string ProvisionRow::*>& columns) {
    const std::string why = " is no provisioning log: it does not start with the line " + Line(ColumnNames());
    columns.assign(names.size(), nullptr);
    for (const ProvisionLogColumn& column : kColumns) {
        const auto named = [&](const std::string& name) { return Lower(Trimmed(name)) == column.name; };
        const auto found = std::ranges::find_if(names, named);
        if (found == names.end()) return why + " (it has no column " + std::string(column.name) + ")";
        if (std::find_if(found + 1, names.end(), named) != names.end())
            return why + " (it has the column " + std::string(column.name) + " twice)";
        columns[static_cast<std::size_t>(found - names.begin())] = column.field;
    }
    return {};
}

// The first line's names as a message repeats them: ours as we write them, another's cut short
// and made safe for a terminal.
std::vector<std::string> ShownNames(const std::vector<std::string>& names,
                                    const std::vector<std::string ProvisionRow::*>& columns) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto ours = std::ranges::find(kColumns, columns[i], &ProvisionLogColumn::field);
        shown.push_back(ours != std::end(kColumns) ? std::string(ours->name) : text::RepeatedText(Trimmed(names[i])));
    }
    return shown;
}

}  // namespace

std::span<const ProvisionLogColumn> ProvisionLogColumns() { return kColumns; }

// The last row of an address decides whether it is given; a row that cannot be read stops the
// run, as skipping it could give its address twice.
ProvisionLogContents ReadProvisionLog(std::string_view text) {
    ProvisionLogContents contents;
    const text::CsvTable table = text::ReadCsv(text);
    if (table.rows.empty()) {
        contents.error = " is no provisioning log: it does not start with the line " + Line(ColumnNames());
        return contents;
    }
    std::vector<std::string ProvisionRow::*> columns;
    if (std::string why = ReadColumns(table.rows.front().fields, columns); !why.empty()) {
        contents.error = std::move(why);
        return contents;
    }
    if (table.problem) {
        contents.error = " line " + std::to_string(table.problem->line) + ": " + table.problem->what +
                         "; mend the line, and no address is given twice";
        return contents;
    }
    std::map<std::string, bool> givenByLastRow;
    for (std::size_t i = 1; i < table.rows.size(); ++i) {
        const text::CsvRow& line = table.rows[i];
        ProvisionRow row;
        if (line.fields.size() == columns.size())
            for (std::size_t column = 0; column < line.fields.size(); ++column)
                if (columns[column]) row.*columns[column] = Trimmed(line.fields[column]);
        const auto address = line.fields.size() == columns.size()
                                 ? text::ParseIpv4(row.address, text::LeadingZeros::kDropped)
                                 : std::nullopt;
        if (!address)
            return {.error = " line " + std::to_string(line.line) + " cannot be read: a row is " +
                             Line(ShownNames(table.rows.front().fields, columns)) +
                             " with a dotted address; mend it, and no address is given twice"};
        const std::string addressText = text::Ipv4Text(*address);
        const std::string result = Lower(row.result);
        givenByLastRow[addressText] = !LeftUntouched(result);
        if (result == kUnitDone && !row.serial.empty()) contents.doneUnits[row.serial] = addressText;
    }
    for (const auto& [address, given] : givenByLastRow)
        if (given) contents.given.insert(address);
    contents.columns = std::move(columns);
    return contents;
}

bool LeftUntouched(std::string_view result) {
    const std::string lower = Lower(Trimmed(result));
    return lower == kNoTtyResult || lower == kNoLoginResult || lower == kUntouchedInterrupted;
}

ProvisionLog::ProvisionLog(const std::string& path)
    : m_log(path, ColumnNames(), {"log", "provisioning log"}, [this](std::string_view text) {
          ProvisionLogContents contents = ReadProvisionLog(text);
          m_given = std::move(contents.given);
          m_doneUnits = std::move(contents.doneUnits);
          m_columns = std::move(contents.columns);
          return contents.error;
      }) {
    // A new log, or one that could not be read (and takes no row).
    if (m_columns.empty())
        for (const ProvisionLogColumn& column : kColumns) m_columns.push_back(column.field);
}

// In the log's own order of columns; a column of its reader's own is left empty.
bool ProvisionLog::Append(const ProvisionRow& row) {
    std::vector<std::string> fields;
    for (std::string ProvisionRow::*field : m_columns) fields.push_back(field ? row.*field : std::string());
    return m_log.Append(fields);
}

}  // namespace tq7ctl
