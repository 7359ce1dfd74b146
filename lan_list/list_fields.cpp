/*
 * Describes each field of a judged row once, as a RecordField saying where it is shown (one line,
 * table, window), in which column, and how to write it as text, as JSON and, for two of them, as a
 * sort key. MakeFields builds the table; Fields keeps it for the program's life, and Columns
 * filters and orders it by column for each output, so every caller sees the same pointers.
 * FieldTitles and FieldTexts walk the table columns in one order, which keeps titles and texts
 * aligned. Remarks and DhcpText turn a row's state into words.
 */
#include "lan_list/list_fields.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "lan_list/reachability.h"
#include "resources/string_table.h"
#include "text/ipv4.h"
#include "text/json.h"
#include "text/latin1.h"
#include "text/mac.h"
#include "text/model_name.h"

namespace lanlist {

namespace {

using Row = const JudgedRow&;
using Json = text::JsonObject&;
using Key = std::string_view;

// The converter's texts are Latin-1.
std::string Utf8(std::string_view latin1) { return text::Latin1ToUtf8(latin1); }

// Two lowercase digits per byte, high nibble first: the bytes 0x4f 0x0a give "4f0a".
std::string HexText(const std::uint8_t* bytes, std::size_t count) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0f];
    }
    return out;
}

// A length byte may claim more than its field holds.
template <std::size_t N>
std::string HexField(const std::uint8_t (&field)[N], std::size_t length) {
    // The length is clamped to the array's size N, so a claimed length past the field reads no
    // further than the field: were N 16 and the length byte 20, 16 bytes give 32 digits.
    return HexText(field, std::min(length, N));
}

// The window's own four columns take their titles from the string table.
std::string_view StringTableTitle(int id) { return resources::LoadString(id).value_or(std::string_view()); }

// Dotted decimal does not sort as numbers do; eight hex digits of the address do.
std::string AddressSortKey(std::uint32_t networkOrder) {
    char key[9];
    std::snprintf(key, sizeof key, "%08x", ntohl(networkOrder));
    return key;
}

// Used for both table texts that are plain flags, reachable and the address of this computer.
std::string YesNo(bool yes) { return yes ? "yes" : "no"; }

// Entries that set only key and json are given no title, column or output here; shownModel, state
// and remarks set no JSON writer, and only ipAddress and name set a sort key.
std::vector<RecordField> MakeFields() {
    return {
        {.key = "localAddress",
         .json = [](Json json, Key key, Row row) { json.Text(key, text::Ipv4Text(row.device.localAddress)); }},
        {.key = "interface",
         .title = "Interface",
         .column = 5,
         .shownIn = kInLine | kInTable | kInWindow,
         .text = [](Row row) { return InterfaceText(row.device); },
         .json =
             [](Json json, Key key, Row row) {
                 // The interface is one nested object built with JsonCharacters::kAscii; its name
                 // goes in without the Latin-1 conversion the converter's own texts get.
                 json.Object(key, text::JsonObject(text::JsonCharacters::kAscii)
                                      .Text("name", text::FieldText(row.device.interfaceName))
                                      .Text("address", text::Ipv4Text(row.device.localAddress))
                                      .Number("prefixLength", row.device.interfacePrefixLength));
             },
         // Takes the width the others leave; this is its least.
         .windowWidth = 150},
        {.key = "askedAt",
         .json =
             [](Json json, Key key, Row row) {
                 // Zero is what Take treats as not asked at any address, so it is written as null
                 // rather than as 0.0.0.0.
                 if (row.device.askedAt != 0)
                     json.Text(key, text::Ipv4Text(row.device.askedAt));
                 else
                     json.Null(key);
             }},
        {.key = "present", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.present); }},
        {.key = "mac",
         .title = StringTableTitle(4),
         .column = 2,
         .shownIn = kInLine | kInTable | kInWindow,
         .text = [](Row row) { return text::MacText(row.device.mac); },
         .json = [](Json json, Key key, Row row) { json.Text(key, text::MacText(row.device.mac)); },
         .windowWidth = 110},
        {.key = "ipAddress",
         .title = StringTableTitle(3),
         .column = 1,
         .shownIn = kInLine | kInTable | kInWindow,
         .text = [](Row row) { return text::Ipv4Text(row.device.ipAddress); },
         .json = [](Json json, Key key, Row row) { json.Text(key, text::Ipv4Text(row.device.ipAddress)); },
         .windowWidth = 129,
         .sortKey = [](Row row) { return AddressSortKey(row.device.ipAddress); }},
        {.key = "subnetMask",
         .title = "Subnet Mask",
         .column = 6,
         .shownIn = kInTable,
         .text = [](Row row) { return text::Ipv4Text(row.device.subnetMask); },
         .json = [](Json json, Key key, Row row) { json.Text(key, text::Ipv4Text(row.device.subnetMask)); }},
        {.key = "gateway",
         .title = "Gateway",
         .column = 7,
         .shownIn = kInTable,
         .text = [](Row row) { return text::Ipv4Text(row.device.gateway); },
         .json = [](Json json, Key key, Row row) { json.Text(key, text::Ipv4Text(row.device.gateway)); }},
        {.key = "dnsAddress",
         .title = "DNS Address",
         .column = 8,
         .shownIn = kInTable,
         .text = [](Row row) { return text::Ipv4Text(row.device.dnsAddress); },
         .json = [](Json json, Key key, Row row) { json.Text(key, text::Ipv4Text(row.device.dnsAddress)); }},
        {.key = "dhcpEnabled",
         .title = "DHCP Mode",
         .column = 9,
         .shownIn = kInTable,
         .text = [](Row row) { return DhcpText(row.device); },
         .json = [](Json json, Key key, Row row) { json.Number(key, row.device.dhcpEnabled); }},
        {.key = "realPortPort",
         .title = "RealPort Port",
         .column = 11,
         .shownIn = kInTable,
         .text = [](Row row) { return std::to_string(row.device.realPortPort); },
         .json = [](Json json, Key key, Row row) { json.Number(key, row.device.realPortPort); }},
        {.key = "name",
         .title = StringTableTitle(5),
         .column = 3,
         .shownIn = kInLine | kInTable | kInWindow,
         .text = [](Row row) { return Utf8(text::FieldText(row.device.name)); },
         .json = [](Json json, Key key, Row row) { json.Text(key, Utf8(text::FieldText(row.device.name))); },
         .windowWidth = 110,
         .sortKey = [](Row row) { return Utf8(text::FieldText(row.device.name)); }},
        {.key = "domain",
         .title = "Domain",
         .column = 12,
         .shownIn = kInTable,
         .text = [](Row row) { return Utf8(text::FieldText(row.device.domain)); },
         .json = [](Json json, Key key, Row row) { json.Text(key, Utf8(text::FieldText(row.device.domain))); }},
        {.key = "hardwareType", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.hardwareType); }},
        {.key = "hardwareRevision",
         .json = [](Json json, Key key, Row row) { json.Number(key, row.device.hardwareRevision); }},
        {.key = "firmware",
         .title = "Firmware",
         .column = 10,
         .shownIn = kInTable,
         .text = [](Row row) { return Utf8(text::FieldText(row.device.firmware)); },
         .json = [](Json json, Key key, Row row) { json.Text(key, Utf8(text::FieldText(row.device.firmware))); }},
        {.key = "modelName",
         .title = "Model Name",
         .column = 13,
         .shownIn = kInTable,
         .text = [](Row row) { return Utf8(text::FieldText(row.device.modelName)); },
         .json = [](Json json, Key key, Row row) { json.Text(key, Utf8(text::FieldText(row.device.modelName))); }},
        // The model as people know the converter: this family's module is shown as the converter
        // it sits in.
        {.key = "shownModel",
         .title = StringTableTitle(6),
         .column = 4,
         .shownIn = kInLine | kInTable | kInWindow,
         .text = [](Row row) { return Utf8(text::ShownModelName(text::FieldText(row.device.modelName))); },
         .windowWidth = 127},
        {.key = "portCount", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.portCount); }},
        {.key = "advisory", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.advisory); }},
        {.key = "extPresent", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.extPresent); }},
        {.key = "ext224Length", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.ext224Length); }},
        {.key = "ext224",
         .json = [](Json json, Key key,
                    Row row) { json.Text(key, HexField(row.device.ext224, row.device.ext224Length)); }},
        {.key = "ext225", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.ext225); }},
        {.key = "ext227", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.ext227); }},
        {.key = "ext228", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.ext228); }},
        {.key = "ext229Length", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.ext229Length); }},
        {.key = "ext229",
         .json = [](Json json, Key key,
                    Row row) { json.Text(key, HexField(row.device.ext229, row.device.ext229Length)); }},
        {.key = "ext230", .json = [](Json json, Key key, Row row) { json.Number(key, row.device.ext230); }},
        {.key = "state",
         .title = "State",
         .column = 14,
         .shownIn = kInTable,
         .text = [](Row row) { return std::string(row.silent ? "silent" : "answering"); }},
        {.key = "reachable",
         .title = "Reachable",
         .column = 15,
         .shownIn = kInTable,
         .text = [](Row row) { return YesNo(!row.whyUnreachable); },
         .json = [](Json json, Key key, Row row) { json.Bool(key, !row.whyUnreachable); }},
        {.key = "unreachableReason",
         .title = "Why Unreachable",
         .column = 16,
         .shownIn = kInTable,
         .text = [](Row row) { return row.whyUnreachable.value_or(""); },
         // Left out when it can be reached.
         .json =
             [](Json json, Key key, Row row) {
                 if (row.whyUnreachable) json.Text(key, *row.whyUnreachable);
             }},
        {.key = "conflicts",
         .title = "Same Address As",
         .column = 17,
         .shownIn = kInTable,
         .text = [](Row row) { return SameAddressText(row.conflicts); },
         .json =
             [](Json json, Key key, Row row) {
                 // Only the MACs named in the conflicts; the count past them is the separate
                 // moreConflicts number. An answering row with no clash still gets an empty list
                 // here.
                 std::vector<std::string> macs;
                 for (const Mac& mac : row.conflicts.sameAddress) macs.push_back(text::MacText(mac));
                 json.TextList(key, macs);
             }},
        {.key = "moreConflicts",
         .json = [](Json json, Key key, Row row) { json.Number(key, row.conflicts.moreSameAddress); }},
        {.key = "conflictsWithThisComputer",
         .title = "Address Of This Computer",
         .column = 18,
         .shownIn = kInTable,
         .text = [](Row row) { return YesNo(row.conflicts.thisComputer); },
         .json = [](Json json, Key key, Row row) { json.Bool(key, row.conflicts.thisComputer); }},
        // Only where it holds, as the reason a converter cannot be reached.
        {.key = "sameMacAt",
         .title = "Same MAC At",
         .column = 19,
         .shownIn = kInTable,
         .text = [](Row row) { return SameMacText(row.conflicts); },
         .json =
             [](Json json, Key key, Row row) {
                 // Unlike conflicts, the key is left out entirely when no other address is named,
                 // so a reader sees it only where it applies.
                 if (row.conflicts.sameMacAt.empty()) return;
                 std::vector<std::string> addresses;
                 for (const std::uint32_t address : row.conflicts.sameMacAt)
                     addresses.push_back(text::Ipv4Text(address));
                 json.TextList(key, addresses);
             }},
        {.key = "moreSameMacAt",
         .json =
             [](Json json, Key key, Row row) {
                 // Tied to the same test as sameMacAt, so the count appears exactly when the list
                 // does.
                 if (!row.conflicts.sameMacAt.empty()) json.Number(key, row.conflicts.moreSameMacAt);
             }},
        {.key = "remarks", .title = "Remarks", .column = 20, .shownIn = kInLine, .text = Remarks},
    };
}

// Built on the first call only, even if several threads make it at once, as the language
// guarantees for a local static; pointers into it stay valid from then on.
const std::vector<RecordField>& Fields() {
    static const std::vector<RecordField> fields = MakeFields();
    return fields;
}

std::vector<const RecordField*> ColumnsOf(ColumnOutput output) {
    std::vector<const RecordField*> columns;
    for (const RecordField& field : Fields())
        if (field.shownIn & output) columns.push_back(&field);
    std::sort(columns.begin(), columns.end(),
              [](const RecordField* a, const RecordField* b) { return a->column < b->column; });
    return columns;
}

}  // namespace

// Sentences in a fixed order, silent, unreachable, then the clash, joined by single spaces; an
// empty string when none applies. For rows from JudgeRows a silent row has no conflicts, so its
// remarks never hold the clash sentence.
std::string Remarks(const JudgedRow& row) {
    std::vector<std::string> sentences;
    if (row.silent) sentences.emplace_back("It has stopped answering.");
    if (row.whyUnreachable) sentences.push_back(*row.whyUnreachable);
    if (row.conflicts.Any()) sentences.push_back(ConflictText(row.device, row.conflicts));
    std::string text;
    for (const std::string& sentence : sentences) {
        if (!text.empty()) text += ' ';
        text += sentence;
    }
    return text;
}

// Without the presence bit the converter did not report the mode at all; with it, only the value 1
// reads as enabled and any other value as disabled.
std::string DhcpText(const AddpDevice& device) {
    if (!(device.present & AddpPresentDhcpEnabled)) return "N/A";
    return device.dhcpEnabled == 1 ? "Enabled" : "Disabled";
}

// A view of the static table, valid for the program's life.
std::span<const RecordField> RecordFields() { return Fields(); }

std::span<const RecordField* const> Columns(ColumnOutput output) {
    // The three lists are built once, on the first call, in the order the switch below indexes
    // them; any other output value gets an empty span.
    static const std::array<std::vector<const RecordField*>, 3> columns = {ColumnsOf(kInLine), ColumnsOf(kInTable),
                                                                           ColumnsOf(kInWindow)};
    switch (output) {
        case kInLine: return columns[0];
        case kInTable: return columns[1];
        case kInWindow: return columns[2];
    }
    return {};
}

// The titles of the table columns in column order, nineteen for the fields set here, matching
// FieldTexts position for position.
std::vector<std::string> FieldTitles() {
    std::vector<std::string> titles;
    for (const RecordField* field : Columns(kInTable)) titles.emplace_back(field->title);
    return titles;
}

// Every field shown in the table sets a text writer, so each column yields one string, at the same
// index as its title.
std::vector<std::string> FieldTexts(const JudgedRow& row) {
    std::vector<std::string> texts;
    for (const RecordField* field : Columns(kInTable)) texts.push_back(field->text(row));
    return texts;
}

}  // namespace lanlist
