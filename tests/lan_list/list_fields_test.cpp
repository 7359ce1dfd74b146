/*
 * Tests how a judged row becomes text. FieldTitles and FieldTexts give parallel title and text
 * vectors for one JudgedRow, and Remarks joins the row's problems into sentences. Columns picks,
 * for each output (line, table, window), the RecordFields it shows, all drawn from the one
 * RecordFields list in a single column order.
 */
#include "lan_list/list_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "tests/lan_list/answer.h"

namespace {

using lanlisttest::Answer;
using lanlisttest::Ip;

TEST(ListFields, EveryFieldOfARowUnderItsTitle) {
    AddpDevice device = Answer(0x5f, "10.20.30.40", "eth1", "198.51.100.1", 24);
    device.subnetMask = Ip("255.255.255.0");
    device.gateway = Ip("10.20.30.1");
    device.present |= AddpPresentDhcpEnabled;
    device.dhcpEnabled = 1;
    device.realPortPort = 771;
    std::strcpy(device.name, "Hall \xe9");  // Latin-1, as the converter sends it
    std::strcpy(device.modelName, "Digi Connect ME");
    std::strcpy(device.firmware, "82000856_F");
    // The aggregate fills device, silent, the unreachable reason and conflicts in that order,
    // which the State, Reachable and Why Unreachable checks below rely on.
    lanlist::JudgedRow row{device, true, "outside", {}};
    row.conflicts.sameAddress = {{0, 0x40, 0x9d, 0, 0, 2}};

    const std::vector<std::string> titles = lanlist::FieldTitles();
    const std::vector<std::string> texts = lanlist::FieldTexts(row);
    ASSERT_EQ(titles.size(), texts.size());
    std::map<std::string, std::string> field;
    // Looking up by title keeps these checks independent of column order; only the first title is
    // checked by position.
    for (std::size_t i = 0; i < titles.size(); ++i) field[titles[i]] = texts[i];
    EXPECT_EQ(titles[0], "IP Address");
    EXPECT_EQ(field["IP Address"], "10.20.30.40");
    EXPECT_EQ(field["MAC Address"], "00:40:9d:00:00:5f");
    // The Latin-1 byte 0xe9 comes out as its UTF-8 form, c3 a9.
    EXPECT_EQ(field["Name"], "Hall \xc3\xa9");
    EXPECT_EQ(field["Converter"], "TQ7 Converter");
    EXPECT_EQ(field["Model Name"], "Digi Connect ME");
    EXPECT_EQ(field["Interface"], "eth1 198.51.100.1/24");
    EXPECT_EQ(field["DHCP Mode"], "Enabled");
    EXPECT_EQ(field["RealPort Port"], "771");
    EXPECT_EQ(field["State"], "silent");
    EXPECT_EQ(field["Reachable"], "no");
    EXPECT_EQ(field["Why Unreachable"], "outside");
    EXPECT_EQ(field["Same Address As"], "00:40:9d:00:00:02");
    EXPECT_EQ(field["Address Of This Computer"], "no");
    EXPECT_EQ(field["Same MAC At"], "");
    row.conflicts.sameMacAt = {Ip("10.20.30.41"), Ip("10.20.30.42")};
    row.conflicts.moreSameMacAt = 3;
    // Listed addresses are joined by spaces and the moreSameMacAt count is appended as "+3 more";
    // this field is the last column.
    EXPECT_EQ(lanlist::FieldTexts(row).back(), "10.20.30.41 10.20.30.42 +3 more");
    EXPECT_EQ(titles.back(), "Same MAC At");

    device.present &= ~AddpPresentDhcpEnabled;
    // A row built from only the device is not silent and is reachable. Positions 8, 13 and 14 are
    // read by index, so moving a field changes what this checks.
    const std::vector<std::string> plain = lanlist::FieldTexts(lanlist::JudgedRow{device});
    EXPECT_EQ(plain[8], "N/A");
    EXPECT_EQ(plain[13], "answering");
    EXPECT_EQ(plain[14], "yes");
}

}  // namespace

namespace {

TEST(ListFields, RemarksSayEverythingWrongAndNothingWhenAllIsWell) {
    const AddpDevice device = lanlisttest::Answer(1, "192.168.1.1");
    // Nothing wrong gives an empty string, not a blank sentence.
    EXPECT_EQ(lanlist::Remarks(lanlist::JudgedRow{device}), "");
    lanlist::JudgedRow row{device, true, "It has no IP address (0.0.0.0).", {}};
    row.conflicts.thisComputer = true;
    // Sentences come in a fixed order: silence, then the unreachable reason, then the own-address
    // clash naming the device's address.
    EXPECT_EQ(lanlist::Remarks(row),
              "It has stopped answering. It has no IP address (0.0.0.0). 192.168.1.1 is an address of this computer.");
}

}  // namespace

namespace {

std::vector<std::string> TitlesOf(lanlist::ColumnOutput output) {
    std::vector<std::string> titles;
    // Titles come out in the order Columns returns the fields.
    for (const lanlist::RecordField* field : lanlist::Columns(output)) titles.emplace_back(field->title);
    return titles;
}

// Every output reads the one list: each shows its own columns, in the one order of the columns,
// and the window's own four first, at their widths, before the interface.
TEST(ListFields, EachOutputTakesItsColumnsFromTheOneList) {
    // The line output adds Remarks at the end, while the table output shows exactly FieldTitles.
    EXPECT_EQ(TitlesOf(lanlist::kInLine),
              (std::vector<std::string>{"IP Address", "MAC Address", "Name", "Converter", "Interface", "Remarks"}));
    EXPECT_EQ(TitlesOf(lanlist::kInTable), lanlist::FieldTitles());
    EXPECT_EQ(TitlesOf(lanlist::kInWindow),
              (std::vector<std::string>{"IP Address", "MAC Address", "Name", "Converter", "Interface"}));
    std::vector<int> widths;
    for (const lanlist::RecordField* field : lanlist::Columns(lanlist::kInWindow)) widths.push_back(field->windowWidth);
    EXPECT_EQ(widths, (std::vector<int>{129, 110, 110, 127, 150}));

    // Two fields at one place would come out in either order; a column without its text, or a
    // JSON member twice, would break the output.
    std::map<int, std::string_view> places;
    std::map<std::string_view, int> keys;
    for (const lanlist::RecordField& field : lanlist::RecordFields()) {
        // Counts every key; any count above 1 means a JSON member would be written twice.
        EXPECT_EQ(++keys[field.key], 1) << field.key;
        // Column 0 means the field is shown in no output, so the column and shownIn must be zero
        // together.
        EXPECT_EQ(field.column != 0, field.shownIn != 0) << field.key;
        if (field.column == 0) continue;
        // emplace fails when two fields claim the same column number.
        EXPECT_TRUE(places.emplace(field.column, field.key).second) << field.key << " at " << field.column;
        EXPECT_NE(field.text, nullptr) << field.key;
        EXPECT_FALSE(field.title.empty()) << field.key;
    }
}

// The window sorts the address as a number and the name as people read it.
TEST(ListFields, TheWindowSortsByAddressAndNameKeys) {
    AddpDevice device = lanlisttest::Answer(1, "192.0.2.9");
    std::strcpy(device.name, "Hall \xc9");
    const lanlist::JudgedRow row{device};
    std::map<std::string, std::string> keys;
    for (const lanlist::RecordField* field : lanlist::Columns(lanlist::kInWindow))
        if (field->sortKey) keys[std::string(field->title)] = field->sortKey(row);
    EXPECT_EQ(keys, (std::map<std::string, std::string>{{"IP Address", "c0000209"}, {"Name", "Hall \xc3\x89"}}));
}

}  // namespace
