/*
 * Reads a plan from CSV text into rows of converter MAC, name and planned network settings, and
 * collects each problem with its line number. ReadPlan picks the field separator from the first
 * line and reads that line with ReadHeader into a map from column name to field position. It then
 * gives each later row to a RowReader, which skips blank rows and turns the rest into a PlanRow or
 * into problems. A problem in the header stops the reading before any row. PlanProblems counts
 * every problem but keeps at most kKept of them, those with the lowest lines.
 */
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
    // The first line ends at the first CR or LF, or is the whole text when there is neither.
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    // "mac;name" gives ';', while "mac,name", a line with both signs, or an empty text gives ','.
    return firstLine.find(',') == std::string_view::npos && firstLine.find(';') != std::string_view::npos ? ';' : ',';
}

std::optional<bool> ParseDhcp(std::string_view text) {
    const std::string lower = Lower(text);
    // Case does not matter here; any other text, a blank one among them, gives nothing, and Read
    // reports that.
    if (lower == "on" || lower == "yes" || lower == "true" || lower == "1") return true;
    if (lower == "off" || lower == "no" || lower == "false" || lower == "0") return false;
    return std::nullopt;
}

// Where each column apply reads stands in a row, by its name; problems with the header otherwise.
struct Header {
    // Keys are names from PlanColumns(), not the header's own text; only read or needed columns
    // get one.
    std::map<std::string_view, std::size_t> at;
    std::size_t width = 0;  // fields in the header, the columns a row may fill
    std::vector<PlanProblem> problems;
};

Header ReadHeader(const text::CsvRow& row) {
    Header header;
    header.width = row.fields.size();
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
        // Blanks are trimmed and case dropped before matching, so " MAC " and "mac" name the same
        // column.
        const std::string name = Lower(Trimmed(row.fields[i]));
        const auto column = std::ranges::find(PlanColumns(), name, &PlanColumn::name);
        const bool read = column != PlanColumns().end() &&
                          (column->use == PlanColumnUse::kRead || column->use == PlanColumnUse::kNeeded);
        // Unknown columns, and known ones apply does not read, are passed over without a problem.
        if (!read) continue;
        // A repeated column is a problem; its first position stays in the map.
        if (!header.at.try_emplace(column->name, i).second)
            header.problems.push_back({row.line, "the column " + Quoted(column->name) + " twice"});
    }
    // Every missing needed column is reported, not only the first.
    for (const PlanColumn& column : PlanColumns())
        if (column.use == PlanColumnUse::kNeeded && !header.at.contains(column.name))
            header.problems.push_back({row.line, "no column " + Quoted(column.name) + " in the header"});
    return header;
}

class RowReader {
public:
    RowReader(const Header& header, const text::CsvRow& row) : m_header(header), m_row(row) {}

    // The row, or nothing when it has a problem, each added to `problems`.
    std::optional<PlanRow> Read(PlanProblems& problems) {
        PlanRow plan;
        plan.line = m_row.line;
        // Fields past the header's width are a problem only when one of them holds something, so a
        // header of 5 fields and a row "a,b,c,d,e,," pass.
        if (m_row.fields.size() > m_header.width &&
            std::ranges::any_of(m_row.fields.begin() + static_cast<std::ptrdiff_t>(m_header.width), m_row.fields.end(),
                                [](const std::string& field) { return !Trimmed(field).empty(); }))
            Problem("more fields than the header names");
        if (const auto mac = ParseMac(Field("mac")); !mac) {
            Problem("bad MAC address " + Quoted(Field("mac")) +
                    ": expected six hex pairs separated by ':' or '-', or twelve hex digits");
        } else if (IsEveryModule(*mac)) {
            Problem(Quoted(Field("mac")) + " addresses every converter, not one");
        } else {
            plan.mac = *mac;
        }
        plan.name = Field("name");
        // With DHCP on, the address columns are not read at all, so they may hold anything.
        if (const auto dhcp = ParseDhcp(Field("planned_dhcp")); !dhcp) {
            Problem("bad planned_dhcp " + Quoted(Field("planned_dhcp")) + ": expected on or off");
        } else if (!(plan.planned.dhcp = *dhcp)) {
            plan.planned.ipAddress = Address("planned_ip", false);
            plan.planned.subnetMask = Address("planned_mask", false);
            // Only the gateway may be blank and then reads as 0; a blank address or mask gets no
            // such allowance.
            plan.planned.gateway = Address("planned_gateway", true);
        }
        // A row is kept only with no problem at all; otherwise all of its problems are reported
        // and the row is dropped.
        if (m_problems.empty()) return plan;
        problems.Add(m_problems);
        return std::nullopt;
    }

    // Whether every field is blank: a row a spreadsheet keeps after its values were cleared.
    bool Blank() const {
        return std::ranges::all_of(m_row.fields, [](const std::string& field) { return Trimmed(field).empty(); });
    }

private:
    // The field of the column with that name; empty when the plan has no such column.
    std::string_view Field(std::string_view column) const {
        const auto at = m_header.at.find(column);
        // A row shorter than the header reads its missing fields as blank.
        return at != m_header.at.end() && at->second < m_row.fields.size() ? Trimmed(m_row.fields[at->second])
                                                                           : std::string_view();
    }

    // An empty gateway is none, as 0.0.0.0 is.
    std::uint32_t Address(std::string_view column, bool emptyIsNone) {
        const std::string_view value = Field(column);
        if (emptyIsNone && value.empty()) return 0;
        const auto address = ParseIpv4(value);
        if (!address)
            Problem("bad " + std::string(column) + " " + Quoted(value) + ": expected " + std::string(kIpv4Expected));
        // The 0 given on failure is never used, as the problem already drops the row.
        return address.value_or(0);
    }

    void Problem(std::string what) { m_problems.push_back({m_row.line, std::move(what)}); }

    const Header& m_header;
    const text::CsvRow& m_row;
    std::vector<PlanProblem> m_problems;
};

}  // namespace

void PlanProblems::Add(PlanProblem problem) {
    ++m_count;
    // upper_bound keeps m_kept sorted by line, and a problem on a line already kept goes after
    // those before it.
    const auto at = std::ranges::upper_bound(m_kept, problem.line, {}, &PlanProblem::line);
    // When full, a problem whose line is not below the last kept one is dropped but still counted.
    if (m_kept.size() == kKept && at == m_kept.end()) return;
    m_kept.insert(at, std::move(problem));
    if (m_kept.size() > kKept) m_kept.pop_back();
}

void PlanProblems::Add(const std::vector<PlanProblem>& problems) {
    for (const PlanProblem& problem : problems) Add(problem);
}

ReadPlanResult ReadPlan(std::string_view text) {
    ReadPlanResult result;
    text::CsvRecords records(text, SeparatorOf(text));
    text::CsvRow row;
    if (records.Next(row)) {
        const Header header = ReadHeader(row);
        // With a bad header, no row is read.
        if (!header.problems.empty()) {
            result.problems.Add(header.problems);
            return result;
        }
        while (records.Next(row)) {
            RowReader reader(header, row);
            // Blank rows are skipped before Read, so rows whose values a spreadsheet cleared raise
            // no problem.
            if (reader.Blank()) continue;
            if (auto plan = reader.Read(result.problems)) result.rows.push_back(std::move(*plan));
        }
    } else if (!records.Problem()) {
        result.problems.Add({1, "no header line: the plan is empty"});
    }
    // A CSV problem comes after the problems of the rows read before it.
    if (const auto& problem = records.Problem()) result.problems.Add({problem->line, problem->what});
    return result;
}

}  // namespace tq7ctl
