/*
 * Checks sim::ParseRequest against datagrams made by the engine's own request builders, so the
 * simulator is tested on exactly what the engine sends. The first test parses one datagram of each
 * request kind and compares every field of the result. The second test either damages valid
 * datagrams or passes empty, cut-short, foreign-magic or reply-typed ones, and expects each to be
 * refused.
 */
#include "sim/requests.h"

#include <gtest/gtest.h>

#include "engine/frames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The builders take the engine's raw byte array, while kTarget holds the same address in the
// simulator's Mac type, ready for comparison.
constexpr std::uint8_t kMac[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x07};
const sim::Mac kTarget{0x02, 0x00, 0x00, 0x00, 0x00, 0x07};

// The engine's own builders make the requests, so the simulator reads what the engine writes.
TEST(ParseRequest, ReadsEveryRequestTheEngineBuilds) {
    const std::uint32_t ip = *sim::ParseIpv4("10.1.2.3");
    const std::uint32_t mask = *sim::ParseIpv4("255.255.0.0");
    const std::uint32_t gateway = *sim::ParseIpv4("10.1.0.1");
    // 255 bytes is the longest password a one-byte length can carry.
    const std::string longest(255, 'p');
    struct Case {
        const char* name;
        Bytes datagram;
        sim::Request expected;
    };
    // Members left out of each expected Request keep their defaults, and the parsed request must
    // match those too, field by field; the every-module discovery must come out as a target of all
    // 0xff.
    const Case cases[] = {
        {"discovery, every module",
         AddpBuildDiscoveryRequest(kAddpMagicDigi, kAddpEveryModule),
         {AddpDiscoveryRequest, sim::Mac{0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}},
        {"discovery, one MAC", AddpBuildDiscoveryRequest(kAddpMagicDigi, kMac), {AddpDiscoveryRequest, kTarget}},
        {"static settings",
         AddpBuildNetworkRequest(kAddpMagicDigi, kMac, ip, mask, gateway, "secret"),
         {AddpNetworkRequest, kTarget, ip, mask, gateway, 0, "secret"}},
        {"reboot, empty password", AddpBuildRebootRequest(kAddpMagicDigi, kMac, ""), {AddpRebootRequest, kTarget}},
        {"reboot, longest password",
         AddpBuildRebootRequest(kAddpMagicDigi, kMac, longest),
         {AddpRebootRequest, kTarget, 0, 0, 0, 0, longest}},
        {"DHCP", AddpBuildDhcpRequest(kAddpMagicDigi, kMac, 1, "pw"), {AddpDhcpRequest, kTarget, 0, 0, 0, 1, "pw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = sim::ParseRequest(kAddpMagicDigi, c.datagram);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->type, c.expected.type);
        EXPECT_EQ(request->target, c.expected.target);
        EXPECT_EQ(request->ipAddress, c.expected.ipAddress);
        EXPECT_EQ(request->subnetMask, c.expected.subnetMask);
        EXPECT_EQ(request->gateway, c.expected.gateway);
        EXPECT_EQ(request->dhcpFlag, c.expected.dhcpFlag);
        EXPECT_EQ(request->password, c.expected.password);
    }
}

TEST(ParseRequest, RefusesWhatIsNoWholeRequest) {
    const Bytes reboot = AddpBuildRebootRequest(kAddpMagicDigi, kMac, "abc");
    Bytes passwordPastPayload = reboot;
    passwordPastPayload[14] = 4;  // one byte more password than the payload holds
    Bytes payloadPastEnd = reboot;
    // Bytes 6 and 7 hold the payload length, so adding 1 to the low byte claims one byte more than
    // the datagram holds.
    payloadPastEnd[7] = static_cast<std::uint8_t>(payloadPastEnd[7] + 1);
    Bytes shortPayload = AddpBuildDiscoveryRequest(kAddpMagicDigi, kMac);
    // The length is set to 5 and the last byte dropped so that length and datagram agree; the
    // request must still be refused, because 5 bytes is not a valid discovery payload.
    shortPayload[7] = 5;
    shortPayload.pop_back();
    Bytes reply = AddpBuildDiscoveryRequest(kAddpMagicDigi, kMac);
    // Byte 5 is the low byte of the type, so this is a well-formed reply rather than a request.
    reply[5] = AddpDiscoveryReply;

    const struct {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"empty", {}},
        {"header cut short", {'D', 'I', 'G', 'I', 0x00, 0x01, 0x00}},
        {"other magic", AddpBuildDiscoveryRequest(0x41424344, kMac)},
        {"password past the payload", passwordPastPayload},
        {"payload past the datagram", payloadPastEnd},
        {"discovery payload of 5 bytes", shortPayload},
        {"a reply type", reply},
        {"unknown type 9", {'D', 'I', 'G', 'I', 0x00, 0x09, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must give an empty optional, not a partial request.
        EXPECT_FALSE(sim::ParseRequest(kAddpMagicDigi, c.datagram));
    }
}

}  // namespace
