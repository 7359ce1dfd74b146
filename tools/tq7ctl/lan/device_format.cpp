/*
 * Renders a judged row as one tab-separated terminal line of the in-line columns, or as an
 * ASCII-only JSON object of every field that has a JSON writer. A converter's Latin-1 texts are
 * turned into UTF-8 before escaping.
 */
#include "tools/tq7ctl/lan/device_format.h"

#include "text/json.h"
#include "text/latin1.h"
#include "text/terminal_text.h"

namespace tq7ctl {

std::string JsonString(std::string_view text) {
    return text::JsonString(text::Latin1ToUtf8(text), text::JsonCharacters::kAscii);
}

std::string PlainText(std::string_view text) { return text::TerminalText(text::Latin1ToUtf8(text)); }

std::string DeviceLine(const lanlist::JudgedRow& row) {
    std::string line;
    std::string_view separator;
    for (const lanlist::RecordField* field : lanlist::Columns(lanlist::kInLine)) {
        line += separator;
        line += text::TerminalText(field->text(row));
        // The separator is set only after the first column, so three columns give "a\tb\tc" with
        // no leading tab.
        separator = "\t";
    }
    return line;
}

text::JsonObject DeviceJsonObject(const lanlist::JudgedRow& row) {
    text::JsonObject json(text::JsonCharacters::kAscii);
    for (const lanlist::RecordField& field : lanlist::RecordFields())
        if (field.json) field.json(json, field.key, row);
    return json;
}

std::string DeviceJson(const lanlist::JudgedRow& row) { return DeviceJsonObject(row).Close(); }

}  // namespace tq7ctl
