// Comma-separated values: what the writer quotes, what the reader takes from the files
// spreadsheets write, and where it names a problem.

#include "text/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Every case is written and then read back, so writer and reader must agree. A lone empty field
// has to be quoted, since a bare line end would read back as no row. An apostrophe is added only
// before =, +, - or @, or before an apostrophe already in front of one; that is why "'kept" and
// "'" pass unchanged.
TEST(CsvRecord, QuotesOnlyTheFieldsThatNeedItAndReadsBackTheSame) {
    struct Case {
        Fields fields;
        std::string_view record;
    };
    // clang-format off
    const Case cases[] = {
        {{"mac", "name", "ip"},            "mac,name,ip\r\n"},
        {{"a,b", "say \"hi\"", "x"},       "\"a,b\",\"say \"\"hi\"\"\",x\r\n"},
        {{"two\nlines", "cr\rlf\r\n", ""}, "\"two\nlines\",\"cr\rlf\r\n\",\r\n"},
        {{"", ""},                         ",\r\n"},
        {{""},                             "\"\"\r\n"},
        {{" spaced ", "caf\xc3\xa9"},      " spaced ,caf\xc3\xa9\r\n"},
        // What a spreadsheet would run as a formula shows as text; an apostrophe of one's own stays.
        {{"=cmd|' /C calc'!A0", "+1", "-2", "@SUM(A1)"}, "'=cmd|' /C calc'!A0,'+1,'-2,'@SUM(A1)\r\n"},
        {{"'=x", "'kept", "a=b", "'"},     "''=x,'kept,a=b,'\r\n"},
        {{"=a,b"},                         "\"'=a,b\"\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(text::CsvRecord(c.fields), c.record);
        const text::CsvTable back = text::ReadCsv(c.record);
        ASSERT_FALSE(back.problem) << c.record;
        ASSERT_EQ(back.rows.size(), 1u) << c.record;
        EXPECT_EQ(back.rows[0].fields, c.fields) << c.record;
    }
    // With ';' as separator only a semicolon forces quotes, and the comma is plain text.
    EXPECT_EQ(text::CsvRecord(Fields{"a;b", "c,d"}, ';'), "\"a;b\";c,d\r\n");
}

TEST(ReadCsv, TakesWhatSpreadsheetsWrite) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<text::CsvRow> rows;
    };
    // clang-format off
    const Case cases[] = {
        {"LF",                 "a,b\n1,2\n",             {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"CR LF, BOM",         "\xEF\xBB\xBF" "a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"lone CR",            "a,b\r1,2\r",             {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"no last line end",   "a,b\n1,2",               {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        {"empty lines",        "\n\na\r\n\r\n\nb\n\n",   {{3, {"a"}}, {6, {"b"}}}},
        {"empty fields",       ",x,\n,,\n",              {{1, {"", "x", ""}}, {2, {"", "", ""}}}},
        {"quoted line ends",   "\"1\r\n2\",\"3\n4\"\nnext\n", {{1, {"1\r\n2", "3\n4"}}, {4, {"next"}}}},
        {"quoted empty, last", "a,\"\"",                 {{1, {"a", ""}}}},
        {"only a BOM",         "\xEF\xBB\xBF",           {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const text::CsvTable table = text::ReadCsv(c.text);
        // GoogleTest streams the message only on failure, when problem holds a value, so what is
        // read only then.
        EXPECT_FALSE(table.problem) << c.name << ": " << table.problem->what;
        ASSERT_EQ(table.rows.size(), c.rows.size()) << c.name;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(table.rows[i].line, c.rows[i].line) << c.name << " row " << i;
            EXPECT_EQ(table.rows[i].fields, c.rows[i].fields) << c.name << " row " << i;
        }
    }
    // With ';' as separator a comma inside a field is ordinary text and needs no quotes.
    const text::CsvTable semicolons = text::ReadCsv("a;\"b;c\";d,e\n", ';');
    ASSERT_EQ(semicolons.rows.size(), 1u);
    EXPECT_EQ(semicolons.rows[0].fields, (Fields{"a", "b;c", "d,e"}));
}

TEST(ReadCsv, NamesTheLineOfTheFirstProblemAndKeepsTheRowsBeforeIt) {
    struct Case {
        std::string_view text;
        std::size_t line;
        std::string_view what;
        std::size_t rowsBefore;
    };
    // clang-format off
    const Case cases[] = {
        {"a,b\n1,x\"y\n",          2, "a quote inside a field that does not start with one", 1},
        {"a\n\"q\"x,b\n",          2, "text after a closing quote",                         1},
        {"a\n\"two\nlines\" ,b\n", 3, "text after a closing quote",                         1},
        {"a\nb\n\"open\n\n",       3, "a quoted field is not closed",                       2},
        {" \"x\"\n",               1, "a quote inside a field that does not start with one", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const text::CsvTable table = text::ReadCsv(c.text);
        ASSERT_TRUE(table.problem) << c.text;
        EXPECT_EQ(table.problem->line, c.line) << c.text;
        EXPECT_EQ(table.problem->what, c.what) << c.text;
        EXPECT_EQ(table.rows.size(), c.rowsBefore) << c.text;
    }
}

}  // namespace
