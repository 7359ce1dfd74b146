// The subnet rules plans are checked by, addresses are counted up by and reachability is judged
// by, at the edges where a subnet stops having an address of its own and a broadcast address.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "settings/network_values.h"
#include "text/ipv4.h"

namespace {

std::uint32_t Ip(const char* text) { return *text::ParseIpv4(text); }

// Turns a result into dotted text, so a found host prints readably on failure and a missing one
// compares equal to std::nullopt.
std::optional<std::string> Text(const std::optional<std::uint32_t>& address) {
    if (!address) return std::nullopt;
    return text::Ipv4Text(*address);
}

// PrefixMask turns a prefix length into its mask, e.g. 30 into 255.255.255.252. /31 and /32 count
// as point-to-point. MaskProblem refuses /0, /31 and /32 and accepts /1, /29 and /30.
TEST(Subnet, ASlash30IsTheSmallestAConverterLivesInAndSlash31And32AreLinksOfHostsOnly) {
    struct Case {
        int prefix;
        bool pointToPoint;
        bool converterMask;
    } cases[] = {{0, false, false}, {1, false, true},  {29, false, true},
                 {30, false, true}, {31, true, false}, {32, true, false}};
    for (const Case& c : cases) {
        const std::uint32_t mask = settings::PrefixMask(c.prefix);
        EXPECT_EQ(settings::IsPointToPoint(mask), c.pointToPoint) << "/" << c.prefix;
        EXPECT_EQ(settings::MaskProblem(mask).empty(), c.converterMask) << "/" << c.prefix;
    }
}

TEST(Subnet, HostsAreTheAddressesBetweenTheSubnetsOwnAndItsBroadcastAndEveryOneOfALink) {
    struct Case {
        const char* address;
        int prefix;
        bool host;
    } cases[] = {
        {"10.0.0.4", 30, false},  {"10.0.0.5", 30, true}, {"10.0.0.6", 30, true}, {"10.0.0.7", 30, false},
        {"10.0.0.6", 31, true},   {"10.0.0.7", 31, true}, {"10.0.0.7", 32, true}, {"127.0.0.1", 32, false},
        {"224.0.0.1", 31, false}, {"0.0.0.1", 24, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::HostProblem(Ip(c.address), settings::PrefixMask(c.prefix)).empty(), c.host)
            << c.address << "/" << c.prefix;
}

TEST(Subnet, CountingUpGivesOnlyHostsAndNeverTheGatewayOrOneTaken) {
    struct Case {
        const char* name;
        const char* from;
        int prefix;
        const char* gateway;
        std::set<std::uint32_t> taken;
        std::optional<std::string> next;
    } cases[] = {
        {"the start itself", "10.0.0.10", 24, "10.0.0.1", {}, "10.0.0.10"},
        {"past the subnet's own address", "10.0.0.0", 24, "10.0.0.254", {}, "10.0.0.1"},
        {"past the gateway", "10.0.0.1", 24, "10.0.0.1", {}, "10.0.0.2"},
        {"past those taken", "10.0.0.5", 30, "0.0.0.0", {Ip("10.0.0.5")}, "10.0.0.6"},
        {"never the broadcast", "10.0.0.6", 30, "0.0.0.0", {Ip("10.0.0.6")}, std::nullopt},
        {"across an octet", "10.0.0.255", 16, "0.0.0.0", {}, "10.0.0.255"},
        {"no wrap at the top", "255.255.255.254", 24, "0.0.0.0", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(settings::NextHost(Ip(c.from), settings::PrefixMask(c.prefix), Ip(c.gateway), c.taken)), c.next)
            << c.name;
}

}  // namespace
