/*
 * Tests the text forms a converter record takes: DeviceJson turns a judged row into one JSON
 * object, JsonString escapes text for JSON, and DeviceLine gives tab-separated columns ending in
 * remarks. FullRecord gives each field a distinct value, so a field printed under another's key or
 * taken from the wrong place breaks the expected string. Further cases check that length bytes
 * larger than their fields and unterminated text stay inside the fields. They also check that
 * Latin-1 text from the converter and UTF-8 interface names from this computer are each converted
 * their own way.
 */
#include "tools/tq7ctl/lan/device_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lan_list/reachability.h"

namespace tq7ctl {
namespace {

// Copies the octets into the integer in the order written, so the value holds them in memory as
// a.b.c.d on any host byte order; the formatter is expected to print them back in that order, e.g.
// 10.77.1.1.
std::uint32_t Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t octets[4] = {a, b, c, d};
    std::uint32_t address;
    std::memcpy(&address, octets, 4);
    return address;
}

// A record with every field set to a value of its own, so a field printed under another's name
// or from the wrong place shows.
AddpDevice FullRecord() {
    // Value-initialized, so every field not set below starts at zero.
    AddpDevice device{};
    device.localAddress = Address(10, 77, 1, 1);
    std::strcpy(device.interfaceName, "eth0");
    device.interfacePrefixLength = 24;
    // Expected in the JSON as the decimal 65534, not in hex.
    device.present = 0xfffe;
    const std::uint8_t mac[6] = {0x00, 0x40, 0x9D, 0x0A, 0xBC, 0xFF};
    std::memcpy(device.mac, mac, 6);
    device.ipAddress = Address(10, 77, 1, 20);
    device.subnetMask = Address(255, 255, 255, 0);
    device.gateway = Address(10, 77, 1, 254);
    device.dnsAddress = Address(8, 8, 4, 4);
    device.dhcpEnabled = 1;
    device.realPortPort = 771;
    std::strcpy(device.name, "Line \"A\"\\2");
    std::strcpy(device.domain, "lab.example");
    device.hardwareType = 17;
    device.hardwareRevision = 3;
    std::strcpy(device.firmware, "82000856_F");
    std::strcpy(device.modelName, "Digi Connect ME");
    device.portCount = 1;
    device.advisory = 65535;
    device.extPresent = 0x3f;
    // Three kept bytes out of the four copied below: the JSON must show "007fa0", which proves the
    // length byte bounds the hex, not the array.
    device.ext224Length = 3;
    const std::uint8_t ext224[] = {0x00, 0x7f, 0xA0, 0xEE};  // the fourth byte lies beyond the kept length
    std::memcpy(device.ext224, ext224, sizeof ext224);
    device.ext225 = 225;
    device.ext227 = 227;
    device.ext228 = 228;
    device.ext229Length = 13;
    // Thirteen bytes f0 to fc, shown as one run of lowercase hex pairs, "f0f1…fc".
    for (std::uint8_t i = 0; i < 13; ++i) device.ext229[i] = static_cast<std::uint8_t>(0xf0 + i);
    device.ext230 = 4660;
    return device;
}

TEST(DeviceFormat, JsonHoldsEveryFieldUnderItsOwnName) {
    const AddpDevice device = FullRecord();
    // A row judged unreachable with reason "outside" adds "reachable":false and
    // "unreachableReason":"outside". A row built from the record alone, as in the next test, gives
    // "reachable":true and no reason key at all.
    lanlist::JudgedRow row{device, false, "outside", {}};
    row.conflicts.sameAddress = {{0, 0x40, 0x9d, 0, 0, 2}, {0, 0x40, 0x9d, 0, 0, 3}};
    // Counts clashing MACs beyond the two listed; it is shown as "moreConflicts":4085, apart from
    // the list.
    row.conflicts.moreSameAddress = 4085;
    row.conflicts.thisComputer = true;
    EXPECT_EQ(
        DeviceJson(row),
        R"({"localAddress":"10.77.1.1","interface":{"name":"eth0","address":"10.77.1.1","prefixLength":24},"askedAt":null,)"
        R"("present":65534,"mac":"00:40:9d:0a:bc:ff","ipAddress":"10.77.1.20",)"
        R"("subnetMask":"255.255.255.0","gateway":"10.77.1.254","dnsAddress":"8.8.4.4","dhcpEnabled":1,)"
        R"("realPortPort":771,"name":"Line \"A\"\\2","domain":"lab.example","hardwareType":17,)"
        R"("hardwareRevision":3,"firmware":"82000856_F","modelName":"Digi Connect ME","portCount":1,)"
        R"("advisory":65535,"extPresent":63,"ext224Length":3,"ext224":"007fa0","ext225":225,)"
        R"("ext227":227,"ext228":228,"ext229Length":13,"ext229":"f0f1f2f3f4f5f6f7f8f9fafbfc",)"
        R"("ext230":4660,"reachable":false,"unreachableReason":"outside",)"
        R"("conflicts":["00:40:9d:00:00:02","00:40:9d:00:00:03"],"moreConflicts":4085,)"
        R"("conflictsWithThisComputer":true})");

    // Only where it holds: one MAC answering from other addresses too.
    row.conflicts.sameMacAt = {Address(10, 77, 1, 21), Address(10, 77, 1, 22)};
    // The sameMacAt keys appear only once these are set, after conflictsWithThisComputer.
    // ends_with checks just that tail, so the rest need not be repeated.
    row.conflicts.moreSameMacAt = 7;
    EXPECT_TRUE(DeviceJson(row).ends_with(
        R"("conflictsWithThisComputer":true,"sameMacAt":["10.77.1.21","10.77.1.22"],"moreSameMacAt":7})"))
        << DeviceJson(row);
}

TEST(DeviceFormat, JsonOfAnEmptyRecordAndOfLengthsPastTheirFields) {
    AddpDevice device{};
    EXPECT_EQ(
        DeviceJson(lanlist::JudgedRow{device}),
        R"({"localAddress":"0.0.0.0","interface":{"name":"","address":"0.0.0.0","prefixLength":0},"askedAt":null,"present":0,)"
        R"("mac":"00:00:00:00:00:00","ipAddress":"0.0.0.0",)"
        R"("subnetMask":"0.0.0.0","gateway":"0.0.0.0","dnsAddress":"0.0.0.0","dhcpEnabled":0,)"
        R"("realPortPort":0,"name":"","domain":"","hardwareType":0,"hardwareRevision":0,"firmware":"",)"
        R"("modelName":"","portCount":0,"advisory":0,"extPresent":0,"ext224Length":0,"ext224":"",)"
        R"("ext225":0,"ext227":0,"ext228":0,"ext229Length":0,"ext229":"","ext230":0,"reachable":true,)"
        R"("conflicts":[],"moreConflicts":0,"conflictsWithThisComputer":false})");

    // A length byte larger than its field never reads past the field; text without a terminator
    // stops at the field's end.
    device.ext224Length = 200;
    // One past the thirteen bytes the output may hold: the expected string has 13 "cd" pairs for
    // ext229 and 32 "ab" pairs for ext224, despite its length of 200.
    device.ext229Length = 14;
    std::memset(device.ext224, 0xab, sizeof device.ext224);
    std::memset(device.ext229, 0xcd, sizeof device.ext229);
    // Both text fields are filled with no terminator. The expected output holds exactly 256 'n'
    // and 16 'i', so reading must stop at each field's size.
    std::memset(device.name, 'n', sizeof device.name);
    std::memset(device.interfaceName, 'i', sizeof device.interfaceName);
    const std::string json = DeviceJson(lanlist::JudgedRow{device});
    std::string ext224 = R"("ext224Length":200,"ext224":")";
    for (int i = 0; i < 32; ++i) ext224 += "ab";
    std::string ext229 = R"("ext229Length":14,"ext229":")";
    for (int i = 0; i < 13; ++i) ext229 += "cd";
    EXPECT_NE(json.find(ext224 + "\""), std::string::npos) << json;
    EXPECT_NE(json.find(ext229 + "\""), std::string::npos) << json;
    EXPECT_NE(json.find(R"("name":")" + std::string(256, 'n') + "\""), std::string::npos) << json;
    EXPECT_NE(json.find(R"("interface":{"name":")" + std::string(16, 'i') + "\""), std::string::npos) << json;
}

TEST(DeviceFormat, JsonStringEscapesEverythingOutsidePrintableAscii) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", R"("")"},
        {"Desk 1", R"("Desk 1")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\tq7", R"("C:\\tq7")"},
        {"a/b", R"("a/b")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", R"("\u007f")"},
        {"caf\xe9", R"("caf\u00e9")"},
        {"\xc3\xa9\xff", R"("\u00c3\u00a9\u00ff")"},
        {" ~", R"(" ~")"},
    };
    // The expected text is streamed so a failure names the case that broke.
    for (const auto& [text, expected] : cases) EXPECT_EQ(JsonString(text), expected) << expected;
}

TEST(DeviceFormat, LineShowsAddressMacNameModelInterfaceAndRemarksInColumns) {
    AddpDevice device = FullRecord();
    const std::string heard = "\teth0 10.77.1.1/24\t";
    // Only the model name "Digi Connect ME" is shown as "TQ7 Converter". The backslash in the name
    // is doubled, while its quotes are kept.
    EXPECT_EQ(DeviceLine(lanlist::JudgedRow{device}),
              "10.77.1.20\t00:40:9d:0a:bc:ff\tLine \"A\"\\\\2\tTQ7 Converter" + heard);
    // With true in the second field and a reason, the remarks read "It has stopped answering."
    // followed by the reason. The tab inside the reason is escaped as \x09 so it cannot open
    // another column.
    EXPECT_EQ(DeviceLine(lanlist::JudgedRow{device, true, "It is\tout.", {}}),
              "10.77.1.20\t00:40:9d:0a:bc:ff\tLine \"A\"\\\\2\tTQ7 Converter" + heard +
                  "It has stopped answering. It is\\x09out.");

    struct Case {
        const char* name;
        const char* model;
        std::string_view line;
    };
    // The replacement of the model name needs an exact match: lower case or a trailing space
    // leaves the model as sent. Control bytes become \xNN, Latin-1 bytes such as 0xe9 become UTF-8
    // (c3 a9), and the C1 range 0x80–0x9f is escaped.
    const Case cases[] = {
        {"Desk", "Digi Connect ME", "10.77.1.20\t00:40:9d:0a:bc:ff\tDesk\tTQ7 Converter"},
        {"Desk", "digi connect me", "10.77.1.20\t00:40:9d:0a:bc:ff\tDesk\tdigi connect me"},
        {"Desk", "Digi Connect ME ", "10.77.1.20\t00:40:9d:0a:bc:ff\tDesk\tDigi Connect ME "},
        {"Desk", "PortServer TS 2", "10.77.1.20\t00:40:9d:0a:bc:ff\tDesk\tPortServer TS 2"},
        {"", "", "10.77.1.20\t00:40:9d:0a:bc:ff\t\t"},
        {"two\tcols\nline\r", "M\x7f", "10.77.1.20\t00:40:9d:0a:bc:ff\ttwo\\x09cols\\x0aline\\x0d\tM\\x7f"},
        // Latin-1 in, UTF-8 out; the C1 controls are escaped like the others.
        {"caf\xe9 \xa0\xff", "X\x85\x9f", "10.77.1.20\t00:40:9d:0a:bc:ff\tcaf\xc3\xa9 \xc2\xa0\xc3\xbf\tX\\x85\\x9f"},
    };
    for (const Case& c : cases) {
        std::strcpy(device.name, c.name);
        std::strcpy(device.modelName, c.model);
        EXPECT_EQ(DeviceLine(lanlist::JudgedRow{device}), std::string(c.line) + heard) << c.name << " / " << c.model;
    }
    // The record keeps what the converter sent; only the shown text changes.
    std::strcpy(device.modelName, "Digi Connect ME");
    // The result is discarded; the call is made only to show that formatting leaves the record's
    // model name unchanged.
    DeviceLine(lanlist::JudgedRow{device});
    EXPECT_STREQ(device.modelName, "Digi Connect ME");
}

// The interface's name comes from this computer, in UTF-8, not from the converter in Latin-1: the
// line and the JSON show it as the CSV and the window do. A byte that starts no UTF-8 character is
// still read as Latin-1.
TEST(DeviceFormat, AnInterfaceNameIsShownAsThisComputerNamesIt) {
    struct Case {
        const char* interface;
        const char* inLine;
        const char* inJson;
    };
    const Case cases[] = {
        {"br\xc3\xa9", "br\xc3\xa9", R"("br\u00e9")"},
        {"br\xe9", "br\xc3\xa9", R"("br\u00e9")"},
        {"lan\x85", "lan\\x85", R"("lan\u0085")"},
    };
    AddpDevice device = FullRecord();
    device.ipAddress = Address(192, 0, 2, 7);  // outside the interface's subnet: the remarks name it
    for (const Case& c : cases) {
        std::strcpy(device.interfaceName, c.interface);
        const lanlist::JudgedRow row{device, false, lanlist::WhyUnreachable(device), {}};
        const std::string heard = std::string(c.inLine) + " 10.77.1.1/24";
        EXPECT_EQ(DeviceLine(row), "192.0.2.7\t00:40:9d:0a:bc:ff\tLine \"A\"\\\\2\tTQ7 Converter\t" + heard +
                                       "\t192.0.2.7 is outside the subnet 10.77.1.0/24 of " + c.inLine +
                                       ", which heard it: nothing sent to it gets there.")
            << c.interface;
        EXPECT_NE(DeviceJson(row).find(std::string(R"("interface":{"name":)") + c.inJson), std::string::npos)
            << DeviceJson(row);
    }
}

}  // namespace
}  // namespace tq7ctl
