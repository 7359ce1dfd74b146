#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

#include "text/csv.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/option_reading.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {
namespace {

using cmdline::Quoted;

enum Column { kMac, kName, kPlannedIp, kPlannedMask, kPlannedGateway, kPlannedDhcp, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kReadColumns{
    "mac", "name", "planned_ip", "planned_mask", "planned_gateway", "planned_dhcp"};
constexpr std::array<bool, kColumnCount> kRequired{true, false, true, true, true, true};

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A spreadsheet set to a language that writes decimal commas separates fields with semicolons.
char SeparatorOf(std::string_view text) {
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    return firstLine.find(',') == std::string_view::npos && firstLine.find(';') != std::string_view::npos ? ';' : ',';
}

std::optional<bool> ParseDhcp(std::string_view text) {
    const std::string lower = Lower(text);
    if (lower == "on" || lower == "yes" || lower == "true" || lower == "1") return true;
    if (lower == "off" || lower == "no" || lower == "false" || lower == "0") return false;
    return std::nullopt;
}

// Where each column the plan needs stands in a row; problems with the header otherwise.
struct Header {
    std::array<std::optional<std::size_t>, kColumnCount> at;
    std::size_t width = 0;  // fields in the header, the columns a row may fill
    std::vector<PlanProblem> problems;
};

Header ReadHeader(const text::CsvRow& row) {
    Header header;
    header.width = row.fields.size();
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
        const auto column = std::ranges::find(kReadColumns, Lower(Trimmed(row.fields[i])));
        if (column == kReadColumns.end()) continue;
        auto& at = header.at[static_cast<std::size_t>(column - kReadColumns.begin())];
        if (at) header.problems.push_back({row.line, "the column " + Quoted(*column) + " twice"});
        at = i;
    }
    for (std::size_t c = 0; c < kColumnCount; ++c)
        if (kRequired[c] && !header.at[c])
            header.problems.push_back({row.line, "no column " + Quoted(kReadColumns[c]) + " in the header"});
    return header;
}

class RowReader {
public:
    RowReader(const Header& header, const text::CsvRow& row) : m_header(header), m_row(row) {}

    // The row, or nothing when it has a problem, each added to `problems`.
    std::optional<PlanRow> Read(std::vector<PlanProblem>& problems) {
        PlanRow plan;
        plan.line = m_row.line;
        if (m_row.fields.size() > m_header.width &&
            std::ranges::any_of(m_row.fields.begin() + static_cast<std::ptrdiff_t>(m_header.width), m_row.fields.end(),
                                [](const std::string& field) { return !Trimmed(field).empty(); }))
            Problem("more fields than the header names");
        if (const auto mac = ParseMac(Field(kMac)); !mac) {
            Problem("bad MAC address " + Quoted(Field(kMac)) +
                    ": expected six hex pairs separated by ':' or '-', or twelve hex digits");
        } else if (IsEveryModule(*mac)) {
            Problem(Quoted(Field(kMac)) + " addresses every converter, not one");
        } else {
            plan.mac = *mac;
        }
        plan.name = Field(kName);
        if (const auto dhcp = ParseDhcp(Field(kPlannedDhcp)); !dhcp) {
            Problem("bad planned_dhcp " + Quoted(Field(kPlannedDhcp)) + ": expected on or off");
        } else if (!(plan.planned.dhcp = *dhcp)) {
            plan.planned.ipAddress = Address(kPlannedIp, false);
            plan.planned.subnetMask = Address(kPlannedMask, false);
            plan.planned.gateway = Address(kPlannedGateway, true);
        }
        if (m_problems.empty()) return plan;
        problems.insert(problems.end(), m_problems.begin(), m_problems.end());
        return std::nullopt;
    }

    // Whether every field is blank: a row a spreadsheet keeps after its values were cleared.
    bool Blank() const {
        return std::ranges::all_of(m_row.fields, [](const std::string& field) { return Trimmed(field).empty(); });
    }

private:
    std::string_view Field(Column column) const {
        const auto at = m_header.at[column];
        return at && *at < m_row.fields.size() ? Trimmed(m_row.fields[*at]) : std::string_view();
    }

    // An empty gateway is none, as 0.0.0.0 is.
    std::uint32_t Address(Column column, bool emptyIsNone) {
        const std::string_view value = Field(column);
        if (emptyIsNone && value.empty()) return 0;
        const auto address = ParseIpv4(value);
        if (!address)
            Problem("bad " + std::string(kReadColumns[column]) + " " + Quoted(value) + ": expected " +
                    std::string(kIpv4Expected));
        return address.value_or(0);
    }

    void Problem(std::string what) { m_problems.push_back({m_row.line, std::move(what)}); }

    const Header& m_header;
    const text::CsvRow& m_row;
    std::vector<PlanProblem> m_problems;
};

}  // namespace

ReadPlanResult ReadPlan(std::string_view text) {
    ReadPlanResult result;
    const text::CsvTable table = text::ReadCsv(text, SeparatorOf(text));
    if (table.rows.empty() && !table.problem) {
        result.problems.push_back({1, "no header line: the plan is empty"});
        return result;
    }
    if (!table.rows.empty()) {
        const Header header = ReadHeader(table.rows.front());
        if (!header.problems.empty()) return {{}, header.problems};
        for (auto row = table.rows.begin() + 1; row != table.rows.end(); ++row) {
            RowReader reader(header, *row);
            if (reader.Blank()) continue;
            if (auto plan = reader.Read(result.problems)) result.rows.push_back(std::move(*plan));
        }
    }
    if (table.problem) result.problems.push_back({table.problem->line, table.problem->what});
    return result;
}

}  // namespace tq7ctl
