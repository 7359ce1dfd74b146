#pragma once
// Comma-separated values as spreadsheets write and read them (RFC 4180): a field that holds a
// separator, a quote or a line end is quoted, its quotes doubled. A field a spreadsheet would take
// for a formula (it begins with '=', '+', '-' or '@', a converter's name among them) is written
// after an apostrophe, so that it shows as the text it is and runs nothing; reading drops it again.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// One record: the fields joined by `separator`, quoted where needed, ended by CR LF.
std::string CsvRecord(std::span<const std::string> fields, char separator = ',');

struct CsvRow {
    std::size_t line = 0;  // where the record starts, counted from 1
    std::vector<std::string> fields;
};

struct CsvProblem {
    std::size_t line = 0;
    std::string what;
};

struct CsvTable {
    std::vector<CsvRow> rows;
    std::optional<CsvProblem> problem;  // the first; rows holds the records before it
};

// The records of `text`, one at a time, so that a long file costs no more than its longest record.
// A UTF-8 byte order mark before the first is skipped; records end in CR LF, LF or a lone CR, also
// the last one or none; a line left empty is no record. One leading apostrophe before apostrophes
// and a formula character is dropped, as CsvRecord put it. A quote inside a field that does not
// start with one, anything but a separator or a line end after a closing quote, and a quoted field
// still open at the end are problems: the reading stops at the first.
class CsvRecords {
public:
    explicit CsvRecords(std::string_view text, char separator = ',');

    // The next record into `row`; false at the end or at a problem.
    bool Next(CsvRow& row);
    const std::optional<CsvProblem>& Problem() const { return m_problem; }

private:
    bool ReadRecord(std::vector<std::string>& fields);
    bool ReadPlain(std::string& field);
    bool ReadQuoted(std::string& field);
    void SkipLineEnd();
    bool At(char c, std::size_t ahead = 0) const;
    bool Stop(std::size_t line, std::string what);

    std::string_view m_text;
    char m_separator;
    std::size_t m_at = 0;  // the next character
    std::size_t m_line = 1;
    std::optional<CsvProblem> m_problem;
};

// Every record of `text`, read as CsvRecords reads them.
CsvTable ReadCsv(std::string_view text, char separator = ',');

}  // namespace text
