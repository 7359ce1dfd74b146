// The one rule for the fixed address, mask and gateway a converter is given, by every road.

#include "settings/network_values.h"

#include <gtest/gtest.h>

#include "text/ipv4.h"

namespace {

// value() throws std::bad_optional_access when a literal does not parse, so a mistyped case stops
// the test instead of quietly becoming some other address.
std::uint32_t Ip(const char* text) { return text::ParseIpv4(text).value(); }

TEST(StaticNetworkProblem, RefusesEveryValueAConverterCannotWorkWithNamingItAndWhy) {
    struct Case {
        const char* address;
        const char* mask;
        const char* gateway;
        const char* problem;  // "" when the converter can work with them
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", ""},
        {"192.168.1.10", "255.255.255.0", "0.0.0.0", ""},  // no gateway
        {"10.0.0.1", "255.0.0.0", "10.255.255.254", ""},
        {"10.0.0.9", "255.255.255.252", "0.0.0.0", ""},  // a /30 still holds two hosts
        {"192.168.1.10", "255.0.255.0", "0.0.0.0", "255.0.255.0 is no subnet mask"},
        {"192.168.1.10", "0.0.0.0", "0.0.0.0", "the subnet mask 0.0.0.0 leaves no room for hosts"},
        {"192.168.1.10", "255.255.255.254", "0.0.0.0", "the subnet mask 255.255.255.254 leaves no room for hosts"},
        {"192.168.1.10", "255.255.255.255", "0.0.0.0", "the subnet mask 255.255.255.255 leaves no room for hosts"},
        {"0.0.0.0", "255.255.255.0", "0.0.0.0",
         "the IP address 0.0.0.0 is no host address (0.x.x.x, loopback, multicast or reserved)"},
        {"255.255.255.255", "255.255.255.0", "0.0.0.0",
         "the IP address 255.255.255.255 is no host address (0.x.x.x, loopback, multicast or reserved)"},
        {"127.0.0.5", "255.0.0.0", "0.0.0.0",
         "the IP address 127.0.0.5 is no host address (0.x.x.x, loopback, multicast or reserved)"},
        {"224.0.1.5", "255.255.255.0", "0.0.0.0",
         "the IP address 224.0.1.5 is no host address (0.x.x.x, loopback, multicast or reserved)"},
        {"192.168.1.0", "255.255.255.0", "0.0.0.0",
         "the IP address 192.168.1.0 is the address of the subnet 192.168.1.0/24 itself, no host in it"},
        {"192.168.1.255", "255.255.255.0", "0.0.0.0",
         "the IP address 192.168.1.255 is the broadcast address of the subnet 192.168.1.0/24"},
        {"192.168.1.10", "255.255.255.0", "192.168.2.1",
         "the gateway 192.168.2.1 is outside the subnet 192.168.1.0/24"},
        {"192.168.1.10", "255.255.255.0", "192.168.1.10", "the gateway 192.168.1.10 is the converter's own address"},
        {"192.168.1.10", "255.255.255.0", "192.168.1.255",
         "the gateway 192.168.1.255 is the broadcast address of the subnet 192.168.1.0/24"},
    };
    // The streamed triple names the failing inputs, since the expected sentence alone need not
    // show which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(settings::StaticNetworkProblem(Ip(c.address), Ip(c.mask), Ip(c.gateway)), c.problem)
            << c.address << " " << c.mask << " " << c.gateway;
}

}  // namespace
