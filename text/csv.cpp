/*
 * Reads and writes comma-separated records. CsvRecords walks a string_view with a cursor and a
 * line counter. Next skips blank lines, and ReadRecord picks ReadQuoted or ReadPlain by each
 * field's first character. The first malformed input is stored through Stop, and once stored it
 * ends every later Next. CsvRecord builds one output line, putting an apostrophe before
 * formula-like fields that the reader strips again. ReadCsv gathers every row together with the
 * problem.
 */
#include "text/csv.h"

namespace text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool NeedsQuotes(std::string_view field, char separator) {
    // The set of characters is built on each call; with separator ';', the field a,b needs no
    // quotes.
    return field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos;
}

// Apostrophes and then a character that starts a formula: such a field gets one more apostrophe on
// the way out and loses one on the way in, so every text comes back as it was written.
bool LooksLikeFormula(std::string_view field) {
    // For ''=1, first is 2 and field[2] is '=', so the result is true; for ''' first is npos, so
    // the size check makes it false.
    const std::size_t first = field.find_first_not_of('\'');
    return first < field.size() && std::string_view("=+-@").find(field[first]) != std::string_view::npos;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

CsvRecords::CsvRecords(std::string_view text, char separator) : m_text(text), m_separator(separator) {
    // Only a mark at the very start is dropped; one appearing later stays as field bytes.
    if (m_text.starts_with(kByteOrderMark)) m_text.remove_prefix(kByteOrderMark.size());
}

bool CsvRecords::Next(CsvRow& row) {
    // Once a problem is stored, every later call returns false at once, even when text remains.
    while (!m_problem && m_at < m_text.size()) {
        // Blank lines between records are stepped over here, so they produce no rows and only
        // advance m_line.
        if (IsLineEnd(m_text[m_at])) {
            SkipLineEnd();
            continue;
        }
        // Set before reading, so a record containing a quoted line break still reports the line it
        // started on.
        row.line = m_line;
        row.fields.clear();
        return ReadRecord(row.fields);
    }
    return false;
}

// Up to and past the record's line end; false when the record is malformed.
bool CsvRecords::ReadRecord(std::vector<std::string>& fields) {
    for (;;) {
        std::string field;
        if (!(At('"') ? ReadQuoted(field) : ReadPlain(field))) return false;
        if (field.starts_with('\'') && LooksLikeFormula(field)) field.erase(0, 1);
        fields.push_back(std::move(field));
        // Text that ends right after a field ends the record without a line end. A trailing
        // separator loops once more, so "a," yields the fields a and an empty one.
        if (m_at >= m_text.size()) return true;
        if (IsLineEnd(m_text[m_at])) {
            SkipLineEnd();
            return true;
        }
        ++m_at;  // the separator
    }
}

bool CsvRecords::ReadPlain(std::string& field) {
    while (m_at < m_text.size() && m_text[m_at] != m_separator && !IsLineEnd(m_text[m_at])) {
        // A bare quote in mid-field, as in ab"c, stops the reading instead of becoming part of the
        // field.
        if (m_text[m_at] == '"') return Stop(m_line, "a quote inside a field that does not start with one");
        field += m_text[m_at++];
    }
    return true;
}

bool CsvRecords::ReadQuoted(std::string& field) {
    // An unclosed field is reported at the line where it opened, not at the end of the text.
    const std::size_t opened = m_line;
    ++m_at;
    for (;;) {
        if (m_at >= m_text.size()) return Stop(opened, "a quoted field is not closed");
        const char c = m_text[m_at];
        if (c == '"') {
            // Two quotes in a row stand for one literal quote; a single quote closes the field.
            if (!At('"', 1)) break;
            field += '"';
            m_at += 2;
            continue;
        }
        // Counts lines inside the field: CR LF counts once, at its LF, and a lone CR counts by
        // itself.
        if (c == '\n' || (c == '\r' && !At('\n', 1))) ++m_line;
        field += c;
        ++m_at;
    }
    ++m_at;  // the closing quote
    // Only a separator, a line end or the end of text may follow the closing quote; "a"b stops
    // here.
    if (m_at < m_text.size() && m_text[m_at] != m_separator && !IsLineEnd(m_text[m_at]))
        return Stop(m_line, "text after a closing quote");
    return true;
}

void CsvRecords::SkipLineEnd() {
    // Called only at a line-end character; CR LF is taken as one line end, as is a lone CR or LF.
    if (m_text[m_at] == '\r' && At('\n', 1)) ++m_at;
    ++m_at;
    ++m_line;
}

// Bounds-checked, so looking past the end simply gives false.
bool CsvRecords::At(char c, std::size_t ahead) const {
    return m_at + ahead < m_text.size() && m_text[m_at + ahead] == c;
}

bool CsvRecords::Stop(std::size_t line, std::string what) {
    m_problem = CsvProblem{line, std::move(what)};
    return false;
}

std::string CsvRecord(std::span<const std::string> fields, char separator) {
    // A lone empty field unquoted would be an empty line, which is no record.
    if (fields.size() == 1 && fields[0].empty()) return "\"\"\r\n";
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) record += separator;
        // The apostrophe is added before quoting is decided, so it sits inside the quotes when the
        // field also needs them.
        const std::string field = LooksLikeFormula(fields[i]) ? "'" + fields[i] : fields[i];
        if (!NeedsQuotes(field, separator)) {
            record += field;
            continue;
        }
        record += '"';
        for (const char c : field) {
            // Each quote is doubled, so a"b is written as "a""b".
            if (c == '"') record += '"';
            record += c;
        }
        record += '"';
    }
    // Every record, the last one included, ends in CR LF.
    return record + "\r\n";
}

CsvTable ReadCsv(std::string_view text, char separator) {
    CsvTable table;
    CsvRecords records(text, separator);
    // Stops at the end or at the first problem; rows read before the problem are kept.
    for (CsvRow row; records.Next(row);) table.rows.push_back(std::move(row));
    table.problem = records.Problem();
    return table;
}

}  // namespace text
