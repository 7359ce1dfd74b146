/*
 * Checks the settings value tables against rows written out here by hand: each table's size, every
 * column of every row, the default positions, and a few rules across rows such as unique read
 * keywords and a bound on line length. Serial profiles carry four texts per row (shown, read,
 * sent, file), Ethernet speeds carry three plus a file text, and DHCP positions map to the words
 * sent for the DHCP and static settings. ColumnAt picks one column by position and gives an empty
 * result outside the table. Each TEST stands alone and reads only the constant tables.
 */
#include "settings/value_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/ftdi.h"

namespace {

using settings::kBaudRates;
using settings::kDhcpModes;
using settings::kDhcpReadValues;
using settings::kEthernetSpeeds;
using settings::kLineModes;
using settings::kSerialProfiles;

// The rows as the converter and the file format need them, written out independently of the
// header so that a slip in either shows.
struct ProfileRow {
    const char* text;
    const char* read;
    const char* sent;
    const char* file;
};

// Order matters: entry i here is compared with entry i of kSerialProfiles, and entry 8 is the
// default.
const ProfileRow kExpectedProfiles[] = {
    {"Console Management", "console_management", "console_management", "Console management"},
    {"Industrial Automation", "ia", "ia", "Industrial automation"},
    {"Modem Emulation", "modem_emulation", "modem_emulation", "Modem emulation"},
    {"RealPort", "realport", "realport", "RealPort"},
    {"TCP Sockets", "tcp_sockets", "tcp_sockets", "TCP Sockets"},
    {"Serial Brigde", "tunneling", "tunneling", "Serial Bridge"},
    {"UDP Sockets", "udp_socket", "udp_sockets", "UDP Sockets"},
    {"Custom", "custom", "custom", "Custom"},
    {"Local configuration", "local_config", "local_config", "Local configuration"},
    {"PPP Server", "ppp", "ppp", "PP Server"},
};

TEST(SerialProfiles, EveryRowHasItsFourTexts) {
    // ASSERT rather than EXPECT, because the loop below indexes both arrays by the same position
    // and must not run past the shorter one.
    ASSERT_EQ(kSerialProfiles.size(), std::size(kExpectedProfiles));
    for (std::size_t i = 0; i < kSerialProfiles.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(kSerialProfiles[i].text, kExpectedProfiles[i].text);
        EXPECT_EQ(kSerialProfiles[i].readKeyword, kExpectedProfiles[i].read);
        EXPECT_EQ(kSerialProfiles[i].sentKeyword, kExpectedProfiles[i].sent);
        EXPECT_EQ(kSerialProfiles[i].fileText, kExpectedProfiles[i].file);
    }
    // Counting from zero, the default is the Local configuration row, the ninth of ten.
    EXPECT_EQ(settings::kDefaultSerialProfilePosition, 8);
    EXPECT_EQ(kSerialProfiles[settings::kDefaultSerialProfilePosition].text, "Local configuration");
}

TEST(SerialProfiles, ColumnsDifferOnlyWhereTheConverterOrTheFileWantsIt) {
    for (std::size_t i = 0; i < kSerialProfiles.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        const auto& row = kSerialProfiles[i];
        // Only UDP Sockets is read under another name than it is sent.
        EXPECT_EQ(row.readKeyword == row.sentKeyword, i != 6);
        // The longest "set profile profile=" line, keyword and LF, is 39 bytes.
        EXPECT_LE(std::string_view("set profile profile=").size() + row.sentKeyword.size() + 1, 39u);
        // Positions 0 to 2 differ from their file text only in letter case, for example "Console
        // Management" against "Console management". Positions 5 and 9 differ in more than case,
        // and every other row uses its shown text unchanged in the file.
        const bool sameText = row.text == row.fileText;
        const bool sameIgnoringCase =
            std::equal(row.text.begin(), row.text.end(), row.fileText.begin(), row.fileText.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); });
        if (i <= 2) {
            EXPECT_FALSE(sameText);
            EXPECT_TRUE(sameIgnoringCase);
        } else if (i == 5 || i == 9) {
            EXPECT_FALSE(sameIgnoringCase);
        } else {
            EXPECT_TRUE(sameText);
        }
    }
    // Row 0 reaches the bound exactly: "set profile profile=" is 20 bytes, the LF adds 1, and
    // "console_management" is 18, so 20 + 1 + 18 = 39.
    EXPECT_EQ(kSerialProfiles[0].sentKeyword.size() + 21, 39u);
}

TEST(SerialProfiles, KeywordsReadAreUniqueSoTableOrderNeverHidesARow) {
    std::vector<std::string_view> read;
    for (const auto& row : kSerialProfiles) read.push_back(row.readKeyword);
    // After sorting, a repeated keyword sits next to its twin, so adjacent_find returns end only
    // when all keywords are distinct.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(std::adjacent_find(read.begin(), read.end()), read.end());
}

TEST(BaudRates, TenRatesFrom300To115200WithTheirTexts) {
    const std::uint32_t expected[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    ASSERT_EQ(kBaudRates.size(), std::size(expected));
    for (std::size_t i = 0; i < kBaudRates.size(); ++i) {
        EXPECT_EQ(kBaudRates[i].rate, expected[i]);
        // The text is the decimal rate plus " bit/s", so 9600, the default row, gives "9600
        // bit/s".
        EXPECT_EQ(kBaudRates[i].text, std::to_string(expected[i]) + " bit/s");
    }
    EXPECT_EQ(kBaudRates[settings::kDefaultBaudRatePosition].text, "9600 bit/s");
}

TEST(LineModes, EachModeCarriesTheDriverCodesOfItsFraming) {
    struct Row {
        const char* text;
        std::uint8_t stopBits;
        std::uint8_t parity;
    };
    // All four modes use 8 data bits; only stop bits and parity vary, and they are taken from the
    // driver's own constants.
    const Row expected[] = {
        {"8N2", platform::kFtdiStopBits2, platform::kFtdiParityNone},
        {"8N1", platform::kFtdiStopBits1, platform::kFtdiParityNone},
        {"8E1", platform::kFtdiStopBits1, platform::kFtdiParityEven},
        {"8O1", platform::kFtdiStopBits1, platform::kFtdiParityOdd},
    };
    ASSERT_EQ(kLineModes.size(), std::size(expected));
    for (std::size_t i = 0; i < kLineModes.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(kLineModes[i].text, expected[i].text);
        EXPECT_EQ(kLineModes[i].wordLength, platform::kFtdiWordLength8);
        EXPECT_EQ(kLineModes[i].stopBits, expected[i].stopBits);
        EXPECT_EQ(kLineModes[i].parity, expected[i].parity);
    }
    // The driver codes themselves, as the link passes them on.
    EXPECT_EQ(kLineModes[0].stopBits, 2);
    EXPECT_EQ(kLineModes[2].parity, 2);
    EXPECT_EQ(kLineModes[3].parity, 1);
    EXPECT_EQ(kLineModes[settings::kDefaultLineModePosition].text, "8N1");
}

TEST(Dhcp, PositionsSendOppositeStaticAndDhcpValues) {
    // Each position sends opposite words for the two settings: On turns DHCP on and the static
    // setting off, and Off does the reverse.
    ASSERT_EQ(kDhcpModes.size(), 2u);
    EXPECT_EQ(kDhcpModes[settings::kDhcpOn].text, "On");
    EXPECT_EQ(kDhcpModes[settings::kDhcpOn].dhcpSent, "on");
    EXPECT_EQ(kDhcpModes[settings::kDhcpOn].staticSent, "off");
    EXPECT_EQ(kDhcpModes[settings::kDhcpOff].text, "Off");
    EXPECT_EQ(kDhcpModes[settings::kDhcpOff].dhcpSent, "off");
    EXPECT_EQ(kDhcpModes[settings::kDhcpOff].staticSent, "on");
    // The DHCP default is kNoPosition, which is -1 and so lies outside the two-row table; ColumnAt
    // gives an empty column for it.
    EXPECT_EQ(settings::kDefaultDhcpPosition, settings::kNoPosition);
    EXPECT_EQ(settings::kNoPosition, -1);
}

TEST(Dhcp, ReadValuesSelectTheirPositionAndNothingElseIsAccepted) {
    struct Row {
        const char* value;
        int position;
    };
    // Two read values, "on" and "supplied", both select position 0, and "off" alone selects
    // position 1.
    const Row expected[] = {{"on", 0}, {"supplied", 0}, {"off", 1}};
    ASSERT_EQ(kDhcpReadValues.size(), std::size(expected));
    for (std::size_t i = 0; i < kDhcpReadValues.size(); ++i) {
        EXPECT_EQ(kDhcpReadValues[i].value, expected[i].value);
        EXPECT_EQ(kDhcpReadValues[i].position, expected[i].position);
    }
    for (const auto& read : kDhcpReadValues) EXPECT_NE(read.value, "Off");  // case matters
}

TEST(EthernetSpeeds, EveryRowHasItsTexts) {
    struct Row {
        const char* text;
        const char* read;
        const char* sent;
    };
    // Each read keyword ends in ")", which the sent keyword lacks; the file text equals the shown
    // text.
    const Row expected[] = {{"auto", "auto)", "auto"}, {"10 Mbit/s", "10)", "10"}, {"100 Mbit/s", "100)", "100"}};
    ASSERT_EQ(kEthernetSpeeds.size(), std::size(expected));
    for (std::size_t i = 0; i < kEthernetSpeeds.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(kEthernetSpeeds[i].text, expected[i].text);
        EXPECT_EQ(kEthernetSpeeds[i].readKeyword, expected[i].read);
        EXPECT_EQ(kEthernetSpeeds[i].sentKeyword, expected[i].sent);
        EXPECT_EQ(kEthernetSpeeds[i].fileText, expected[i].text);
        // Read keywords lose their spaces before they are compared, so none may hold one.
        EXPECT_EQ(kEthernetSpeeds[i].readKeyword.find(' '), std::string_view::npos);
    }
    EXPECT_EQ(kEthernetSpeeds[settings::kDefaultEthernetSpeedPosition].text, "auto");
}

TEST(ColumnAt, GivesTheEntryAtAPositionOrNothing) {
    using settings::kSerialProfiles;
    using settings::SerialProfileEntry;
    // Positions 6 and 9 pick single rows. kNoPosition, 10 (one past the last row) and -7 all fall
    // outside and give an empty string.
    EXPECT_EQ(settings::ColumnAt(kSerialProfiles, &SerialProfileEntry::sentKeyword, 6), "udp_sockets");
    EXPECT_EQ(settings::ColumnAt(kSerialProfiles, &SerialProfileEntry::sentKeyword, 9), "ppp");
    for (const int outside : {settings::kNoPosition, 10, -7})
        EXPECT_EQ(settings::ColumnAt(kSerialProfiles, &SerialProfileEntry::sentKeyword, outside), "") << outside;
    // The same template works on other tables: the static column of Off is "on".
    EXPECT_EQ(settings::ColumnAt(settings::kDhcpModes, &settings::DhcpEntry::staticSent, settings::kDhcpOff), "on");
}

}  // namespace
