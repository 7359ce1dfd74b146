/*
 * Checks the request builders and the reply decoder byte for byte. Requests are built from a
 * magic, a MAC, addresses and a password, then compared with hand-assembled frames. Each frame is
 * an 8-byte header (magic, 16-bit type, 16-bit payload length) followed by a payload. Replies are
 * assembled with ReplyFixture and decoded through ReplyDecoding::Parse into one AddpReplyRecord,
 * and every looping test resets that record before each case so no field carries over. The model
 * table tests check how a hardware type, or a reply's own model name, fills in the model name and
 * port count.
 */
#include "engine/frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/model_table.h"
#include "tests/engine/reply_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kMac[6] = {0x00, 0x40, 0x9d, 0x0a, 0x1b, 0x2c};
constexpr std::uint8_t kDigi[4] = {'D', 'I', 'G', 'I'};

// Copies the four bytes in the order given, so the value has the same memory layout as an address
// taken off the wire, and the comparisons hold on either byte order.
std::uint32_t Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

// Joins the parts in order, so an expected frame reads as header, fields and password, just as the
// builders lay them out.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

const Bytes kMacBytes(kMac, kMac + 6);
const Bytes kMagicBytes(kDigi, kDigi + 4);

// Each payload length is the sum of its parts. Discovery is the 6-byte MAC. Reboot is the MAC, one
// length byte and the password: 6+1+6 = 13 for "secret", or 7 for an empty one. Network puts 12
// address bytes first, 12+6+1+6 = 25. Dhcp puts a flag byte first, 1+6+1+6 = 14. The last case
// shows the magic is written most significant byte first.
TEST(RequestFrames, AreByteExact) {
    const std::string password = "secret";
    const Bytes passwordBytes(password.begin(), password.end());
    struct Case {
        const char* name;
        Bytes built;
        Bytes expected;
    } cases[] = {
        {"discovery of every module",
         AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule),
         {'D', 'I', 'G', 'I', 0x00, 0x01, 0x00, 0x06, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"discovery of one module", AddpBuildDiscoveryRequest(kAddpMagicDigi, kMac),
         Concat({kMagicBytes, {0x00, 0x01, 0x00, 0x06}, kMacBytes})},
        {"reboot with empty password", AddpBuildRebootRequest(kAddpMagicDigi, kMac, ""),
         Concat({kMagicBytes, {0x00, 0x05, 0x00, 0x07}, kMacBytes, {0x00}})},
        {"reboot", AddpBuildRebootRequest(kAddpMagicDigi, kMac, password),
         Concat({kMagicBytes, {0x00, 0x05, 0x00, 13}, kMacBytes, {6}, passwordBytes})},
        {"static network",
         AddpBuildNetworkRequest(kAddpMagicDigi, kMac, Address(192, 168, 1, 50), Address(255, 255, 255, 0),
                                 Address(192, 168, 1, 1), password),
         Concat({kMagicBytes,
                 {0x00, 0x03, 0x00, 25},
                 {192, 168, 1, 50, 255, 255, 255, 0, 192, 168, 1, 1},
                 kMacBytes,
                 {6},
                 passwordBytes})},
        {"dhcp", AddpBuildDhcpRequest(kAddpMagicDigi, kMac, 1, password),
         Concat({kMagicBytes, {0x00, 0x07, 0x00, 14}, {0x01}, kMacBytes, {6}, passwordBytes})},
        {"other magic", AddpBuildDiscoveryRequest(0x01020304, kMac),
         Concat({{1, 2, 3, 4, 0x00, 0x01, 0x00, 0x06}, kMacBytes})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

// A password's length goes in one byte, so 255 is the most a frame carries. The frame is 8 header
// bytes plus payload: network 8+12+6+1+255 = 282, reboot 8+6+1+255 = 270, dhcp 8+1+6+1+255 = 271.
// A longer password makes every builder return an empty frame rather than a cut one.
TEST(RequestFrames, LongestPasswordFitsAndLongerIsRefused) {
    const std::string longest(255, 'p');
    const std::string tooLong(256, 'p');
    EXPECT_EQ(AddpBuildNetworkRequest(kAddpMagicDigi, kMac, 0, 0, 0, longest).size(), 282u);
    EXPECT_EQ(AddpBuildRebootRequest(kAddpMagicDigi, kMac, longest).size(), 270u);
    EXPECT_EQ(AddpBuildDhcpRequest(kAddpMagicDigi, kMac, 1, longest).size(), 271u);
    // Byte 14 is the password length byte, after the 8-byte header and the 6-byte MAC.
    EXPECT_EQ(AddpBuildRebootRequest(kAddpMagicDigi, kMac, longest)[14], 255);
    EXPECT_TRUE(AddpBuildNetworkRequest(kAddpMagicDigi, kMac, 0, 0, 0, tooLong).empty());
    EXPECT_TRUE(AddpBuildRebootRequest(kAddpMagicDigi, kMac, tooLong).empty());
    EXPECT_TRUE(AddpBuildDhcpRequest(kAddpMagicDigi, kMac, 1, tooLong).empty());
}

class ReplyDecoding : public ::testing::Test {
protected:
    // The record is initialised once per test; tests that loop over cases reset it themselves.
    ReplyDecoding() { AddpInitReplyRecord(record); }
    // Parses against the fixed magic kAddpMagicDigi, and as a discovery reply unless another type
    // is given.
    bool Parse(const Bytes& datagram, std::uint16_t type = AddpDiscoveryReply) {
        // An exact-size copy, so that a read past the end is a read past an allocation.
        const Bytes exact(datagram);
        return AddpParseReply(kAddpMagicDigi, type, exact, record);
    }
    AddpReplyRecord record;
};

TEST_F(ReplyDecoding, FillsEveryFieldOfAFullReply) {
    const auto datagram = ReplyFixture(AddpDiscoveryReply)
                              .Mac({0x00, 0x40, 0x9d, 0x0a, 0x1b, 0x2c})
                              .Field(2, {10, 0, 0, 5})
                              .Field(3, {255, 255, 0, 0})
                              .Field(11, {10, 0, 0, 1})
                              .Field(15, {10, 0, 0, 2})
                              .Text(4, "bench-7")
                              .Text(5, "lab")
                              .Field(6, {0x00, 0x00, 0x00, 0x10})
                              .Field(7, {3})
                              .Text(8, "82000856_F")
                              .Text(13, "Digi Connect ME")
                              .Field(16, {1})
                              .Field(14, {0x03, 0x03})
                              .Field(18, {1})
                              .Field(12, {0x12, 0x34})
                              .Bytes();
    ASSERT_TRUE(Parse(datagram));
    const AddpDevice& d = record.device;
    // Fifteen fields were given, one presence bit each, so present below is 0x7fff. None of them
    // is an extension or a configuration-reply field, so extPresent and replyPresent stay 0.
    EXPECT_EQ(0, std::memcmp(d.mac, kMac, 6));
    EXPECT_EQ(d.ipAddress, Address(10, 0, 0, 5));
    EXPECT_EQ(d.subnetMask, Address(255, 255, 0, 0));
    EXPECT_EQ(d.gateway, Address(10, 0, 0, 1));
    EXPECT_EQ(d.dnsAddress, Address(10, 0, 0, 2));
    EXPECT_STREQ(d.name, "bench-7");
    EXPECT_STREQ(d.domain, "lab");
    EXPECT_EQ(d.hardwareType, 0x10);
    EXPECT_EQ(d.hardwareRevision, 3);
    EXPECT_STREQ(d.firmware, "82000856_F");
    EXPECT_STREQ(d.modelName, "Digi Connect ME");
    EXPECT_EQ(d.dhcpEnabled, 1);
    // The two bytes 0x03, 0x03 are read most significant first: 3*256+3 = 771.
    EXPECT_EQ(d.realPortPort, 771);
    EXPECT_EQ(d.portCount, 1);
    EXPECT_EQ(d.advisory, 0x1234);
    EXPECT_EQ(d.present, 0x7fffu);
    EXPECT_EQ(d.extPresent, 0u);
    EXPECT_EQ(record.replyPresent, 0u);
}

TEST_F(ReplyDecoding, EmptyPayloadIsGoodAndSetsNothing) {
    // The planted bits are cleared by a successful parse even when no field follows, so a reused
    // record never reports stale presence.
    record.device.present = 0xffff;
    ASSERT_TRUE(Parse(ReplyFixture(AddpDiscoveryReply).Bytes()));
    EXPECT_EQ(record.device.present, 0u);
    EXPECT_EQ(record.replyPresent, 0u);
}

// The magic and the type are checked before the record is touched. present keeps the planted 0x55
// and the MAC stays as initialised.
TEST_F(ReplyDecoding, WrongMagicOrTypeLeavesTheRecordAsItWas) {
    record.device.present = 0x55;
    const Bytes goodFields = ReplyFixture(AddpDiscoveryReply).Mac({1, 2, 3, 4, 5, 6}).Bytes();
    EXPECT_FALSE(Parse(ReplyFixture(AddpDiscoveryReply, 0x44494748).Mac({1, 2, 3, 4, 5, 6}).Bytes()));
    EXPECT_FALSE(Parse(goodFields, AddpNetworkReply));
    EXPECT_EQ(record.device.present, 0x55u);
    EXPECT_EQ(record.device.mac[0], 0);
}

// A fixed-width field of the wrong size, a declared payload longer than the datagram, a header
// under 8 bytes and an empty datagram each make the parse fail.
TEST_F(ReplyDecoding, RefusesMalformedReplies) {
    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"ip address of 3 bytes", ReplyFixture(2).Mac({1, 2, 3, 4, 5, 6}).Field(2, {10, 0, 0}).Bytes()},
        {"dhcp flag of 3 bytes", ReplyFixture(2).Field(16, {0, 0, 1}).Bytes()},
        {"mac of 5 bytes", ReplyFixture(2).Field(1, {1, 2, 3, 4, 5}).Bytes()},
        {"gateway of 5 bytes", ReplyFixture(2).Field(11, {1, 2, 3, 4, 5}).Bytes()},
        {"integer of 0 bytes", ReplyFixture(2).Field(6, {}).Bytes()},
        {"16-bit field of 3 bytes", ReplyFixture(2).Field(14, {0, 0, 1}).Bytes()},
        {"extension integer of 8 bytes", ReplyFixture(2).Field(225, {0, 0, 0, 0, 0, 0, 0, 1}).Bytes()},
        {"payload length past the datagram", ReplyFixture(2).Mac({1, 2, 3, 4, 5, 6}).DeclaredLength(9).Bytes()},
        {"header cut short", {'D', 'I', 'G', 'I', 0, 2, 0}},
        {"nothing at all", {}},
    };
    for (const Case& c : cases) {
        AddpResetReplyRecord(record);
        EXPECT_FALSE(Parse(c.datagram)) << c.name;
    }
}

// A bad field makes the result false but does not stop the walk: the MAC after it is still stored.
TEST_F(ReplyDecoding, BadFieldStillLetsTheOthersBeWritten) {
    EXPECT_FALSE(Parse(ReplyFixture(2).Field(2, {10, 0, 0}).Mac({1, 2, 3, 4, 5, 6}).Bytes()));
    EXPECT_EQ(record.device.mac[5], 6);
}

// A field whose code, length or value runs past the payload end is dropped without error, and the
// whole fields before it are kept. The cut address here differs from the refused 3-byte one: there
// the value was whole but the wrong size, here the declared 4 bytes are not all present. In the
// odd padding, the first two zeros form a code-0 field of length 0 and the third is a lone code
// byte.
TEST_F(ReplyDecoding, KeepsTheWholeFieldsBeforeAnUnfinishedLastOne) {
    const auto start = [] { return ReplyFixture(2).Mac({1, 2, 3, 4, 5, 6}).Text(4, "desk"); };
    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"last value past the payload", start().Raw({5, 10, 'l', 'a'}).Bytes()},
        {"lone code byte", start().Raw({5}).Bytes()},
        {"code and length without the value", start().Raw({8, 3}).Bytes()},
        {"odd zero padding", start().Raw({0, 0, 0}).Bytes()},
        {"an address cut short at the end", start().Raw({2, 4, 10, 0}).Bytes()},
    };
    for (const Case& c : cases) {
        AddpResetReplyRecord(record);
        ASSERT_TRUE(Parse(c.datagram)) << c.name;
        EXPECT_EQ(record.device.present, AddpPresentMac | AddpPresentName) << c.name;
        EXPECT_EQ(record.device.mac[5], 6) << c.name;
        EXPECT_STREQ(record.device.name, "desk") << c.name;
        EXPECT_STREQ(record.device.domain, "") << c.name;
    }
}

// The MAC field is a code, a length and six bytes, 8 in all, so a declared length of 8 ends the
// payload there. The 3-byte address after it would be refused if read, and the success shows it is
// not read.
TEST_F(ReplyDecoding, IgnoresBytesAfterTheDeclaredPayload) {
    const Bytes datagram = ReplyFixture(2).Mac({1, 2, 3, 4, 5, 6}).Raw({2, 3, 9, 9, 9}).DeclaredLength(8).Bytes();
    ASSERT_TRUE(Parse(datagram));
    EXPECT_EQ(record.device.present, AddpPresentMac);
}

// Unknown codes, including 0 and a zero-length field, are stepped over by their length byte and
// set no bit.
TEST_F(ReplyDecoding, SkipsUnknownCodesByTheirLength) {
    ASSERT_TRUE(Parse(ReplyFixture(2)
                          .Field(0, {1, 2})
                          .Field(19, {9})
                          .Field(226, {})
                          .Field(255, {1, 2, 3})
                          .Mac({1, 2, 3, 4, 5, 6})
                          .Bytes()));
    EXPECT_EQ(record.device.present, AddpPresentMac);
}

TEST_F(ReplyDecoding, CutsTextAndByteFieldsToTheirRoom) {
    // A length byte allows at most 255 bytes of text: all of them stay, with the terminator after.
    const std::string longest(255, 'n');
    // Field 224 keeps the first 32 of its 40 bytes and records 32 as its length, while 229's five
    // bytes fit whole. Any extension field also sets AddpPresentExtension in present.
    ASSERT_TRUE(
        Parse(ReplyFixture(2).Text(4, longest).Field(224, Bytes(40, 0xe0)).Field(229, {1, 2, 3, 4, 5}).Bytes()));
    EXPECT_EQ(std::string(record.device.name), std::string(255, 'n'));
    EXPECT_EQ(record.device.ext224Length, 32);
    EXPECT_EQ(record.device.ext224[31], 0xe0);
    EXPECT_EQ(record.device.ext229Length, 5);
    EXPECT_EQ(record.device.ext229[4], 5);
    EXPECT_EQ(record.device.extPresent, AddpExt224 | AddpExt229);
    EXPECT_TRUE(record.device.present & AddpPresentExtension);
}

// Integers are read most significant byte first and cut to the field's width. 0x12345678 leaves
// 0x78 in the 8-bit hardware type, and 0xabcdef01 leaves 0xef01 in the 16-bit port.
TEST_F(ReplyDecoding, TruncatesIntegersToTheirFieldWidth) {
    ASSERT_TRUE(Parse(ReplyFixture(2)
                          .Field(6, {0x12, 0x34, 0x56, 0x78})
                          .Field(14, {0xab, 0xcd, 0xef, 0x01})
                          .Field(230, {0x7f})
                          .Bytes()));
    EXPECT_EQ(record.device.hardwareType, 0x78);
    EXPECT_EQ(record.device.realPortPort, 0xef01);
    EXPECT_EQ(record.device.ext230, 0x7f);
    EXPECT_EQ(record.device.extPresent, AddpExt230);
}

// The result flag, error code and message land in the record itself rather than in its device, and
// they set replyPresent bits.
TEST_F(ReplyDecoding, ConfigurationReplyFields) {
    ASSERT_TRUE(Parse(ReplyFixture(AddpNetworkReply)
                          .Mac({1, 2, 3, 4, 5, 6})
                          .Field(10, {1})
                          .Field(17, {5})
                          .Text(9, "Invalid password")
                          .Bytes(),
                      AddpNetworkReply));
    EXPECT_EQ(record.resultFlag, 1);
    EXPECT_EQ(record.errorCode, 5);
    EXPECT_STREQ(record.resultMessage, "Invalid password");
    EXPECT_EQ(record.replyPresent, AddpReplyResultFlag | AddpReplyErrorCode | AddpReplyResultMessage);
}

// Field 231 is read as 16-bit values, most significant byte first, and the odd trailing 0xff is
// dropped. A repeat appends only values not yet held, so the second field adds 3 but not 2.
TEST_F(ReplyDecoding, ValueListKeepsDistinctValuesAcrossRepeats) {
    ASSERT_TRUE(
        Parse(ReplyFixture(2).Field(231, {0x00, 0x01, 0x00, 0x02, 0xff}).Field(231, {0x00, 0x02, 0x00, 0x03}).Bytes()));
    EXPECT_EQ(record.valueList, (std::vector<std::uint16_t>{1, 2, 3}));
    AddpResetReplyRecord(record);
    EXPECT_TRUE(record.valueList.empty());
}

// A hardware type with no name in the reply is looked up for a model name, and a port count
// follows from that name when the table has one. A name in the reply is kept over the type's name,
// and a port count in the reply over the table's. Names match only with the same case, and a type
// missing from the table leaves the name empty with no port count.
TEST_F(ReplyDecoding, ModelTableFillsNameAndPorts) {
    struct Case {
        const char* name;
        Bytes datagram;
        const char* modelName;
        bool hasPorts;
        std::uint8_t ports;
    } cases[] = {
        {"type 0", ReplyFixture(2).Field(6, {0}).Bytes(), "PortServer TS 2 MEI", true, 2},
        {"type 12, ports by name", ReplyFixture(2).Field(6, {12}).Bytes(), "PortServer TS 2", true, 2},
        {"type 16", ReplyFixture(2).Field(6, {16}).Bytes(), "Digi One EM", true, 1},
        {"named in the reply", ReplyFixture(2).Text(13, "PortServer TS 4 MEI").Bytes(), "PortServer TS 4 MEI", true, 4},
        {"this converter's module", ReplyFixture(2).Text(13, "Digi Connect ME").Bytes(), "Digi Connect ME", false, 0},
        {"name in the reply wins", ReplyFixture(2).Field(6, {1}).Text(13, "Digi Connect ME").Bytes(), "Digi Connect ME",
         false, 0},
        {"unknown type", ReplyFixture(2).Field(6, {17}).Bytes(), "", false, 0},
        {"ports in the reply win", ReplyFixture(2).Field(6, {3}).Field(18, {2}).Bytes(), "PortServer TS 32", true, 2},
        {"names compare case-sensitively", ReplyFixture(2).Text(13, "portserver ts 8").Bytes(), "portserver ts 8",
         false, 0},
    };
    for (const Case& c : cases) {
        AddpResetReplyRecord(record);
        ASSERT_TRUE(Parse(c.datagram)) << c.name;
        EXPECT_STREQ(record.device.modelName, c.modelName) << c.name;
        EXPECT_EQ((record.device.present & AddpPresentPortCount) != 0, c.hasPorts) << c.name;
        EXPECT_EQ(record.device.portCount, c.ports) << c.name;
    }
}

// With a magic other than kAddpMagicDigi the hardware type is stored, but no name or port count is
// looked up.
TEST(ReplyDecodingOtherMagic, DoesNotConsultTheModelTable) {
    AddpReplyRecord record;
    AddpInitReplyRecord(record);
    const Bytes datagram = ReplyFixture(2, 0x01020304).Field(6, {0}).Bytes();
    ASSERT_TRUE(AddpParseReply(0x01020304, 2, datagram, record));
    EXPECT_EQ(record.device.present, AddpPresentHardwareType);
    EXPECT_STREQ(record.device.modelName, "");
}

// The name is cut to the buffer less one byte for the terminator, and a miss leaves the buffer
// untouched. Port counts need the whole name: a prefix of a known name is not found.
TEST(ModelTable, LookUpsTakeTheFirstMatchingRow) {
    char name[8] = "xxxxxxx";
    EXPECT_TRUE(AddpModelNameForType(0, name, sizeof name));
    EXPECT_STREQ(name, "PortSer");  // cut to the buffer, still terminated
    char untouched[4] = "abc";
    EXPECT_FALSE(AddpModelNameForType(200, untouched, sizeof untouched));
    EXPECT_STREQ(untouched, "abc");
    std::uint8_t ports = 0;
    EXPECT_TRUE(AddpPortCountForModel("PortServer TS 4", ports));
    EXPECT_EQ(ports, 4);
    EXPECT_FALSE(AddpPortCountForModel("PortServer TS", ports));
}

}  // namespace
