#pragma once
// The fields of a converter's record, listed once, and what each output makes of them: tq7ctl's
// text line and JSON, the CSV that "Save list..." and tq7ctl write, the window's columns and the
// rows it copies. A field belongs to the outputs it names, at its place in each.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addp.h"
#include "lan_list/conflicts.h"

namespace text {
class JsonObject;
}

namespace lanlist {

// A row as it is judged: the answer and what the list says of it.
struct JudgedRow {
    const AddpDevice& device;
    bool silent = false;
    std::optional<std::string> whyUnreachable;
    Conflicts conflicts;
};

// What is wrong with the row, in sentences for the user: silent, why it cannot be reached, whom it
// clashes with; empty when nothing is.
std::string Remarks(const JudgedRow& row);

// "Enabled" or "Disabled"; "N/A" when the answer did not carry the field, which is not the same as
// "Disabled".
std::string DhcpText(const AddpDevice& device);

// The outputs that show fields as columns of text, all in one order of columns; a field names
// those it belongs to.
enum ColumnOutput : unsigned {
    kInLine = 1u << 0,    // tq7ctl's line for people
    kInTable = 1u << 1,   // the CSV and the copied rows
    kInWindow = 1u << 2,  // the window's list
};

struct RecordField {
    std::string_view key;  // the field's name; in JSON its member's
    // Its column: title, place among the columns (0: none) and the outputs that show it.
    std::string_view title;
    int column = 0;
    unsigned shownIn = 0;
    std::string (*text)(const JudgedRow& row) = nullptr;  // UTF-8
    // Writes it into the record's JSON object under `key`; none: not in JSON.
    void (*json)(text::JsonObject& object, std::string_view key, const JudgedRow& row) = nullptr;
    // In the window: the column's width, and what it sorts by when not its text (compared without
    // regard to case).
    int windowWidth = 0;
    std::string (*sortKey)(const JudgedRow& row) = nullptr;
};

// Every field, in the record's order (the JSON's), then what the list says of it.
std::span<const RecordField> RecordFields();
// The fields `output` shows, in the order of the columns.
std::span<const RecordField* const> Columns(ColumnOutput output);

// Every column's title and text, as the CSV and the copied rows have them.
std::vector<std::string> FieldTitles();
std::vector<std::string> FieldTexts(const JudgedRow& row);

}  // namespace lanlist
