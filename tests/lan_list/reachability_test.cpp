/*
 * Tests WhyUnreachable, which returns no value for a converter that can be reached and otherwise a
 * sentence saying why. It judges the reported address against the subnet of the interface that
 * heard the answer, unless the converter was asked by address. Also tests InterfaceText, which
 * writes the interface as name and address/prefix, adding the askedAt address when one is set.
 */
#include "lan_list/reachability.h"

#include <gtest/gtest.h>

#include "tests/lan_list/answer.h"

namespace {

using lanlisttest::Answer;

// A case is a row or two, as a table reads.
// clang-format off
TEST(Reachability, AConverterIsReachableOnlyAtAHostAddressOfTheSubnetThatHeardIt) {
    // Each case is the converter's address, the hearing interface's address and prefix, and the
    // expected reason.
    struct Case {
        const char* ip;
        const char* local;
        std::uint8_t prefix;
        const char* why;  // nullptr: reachable
    } cases[] = {
        {"192.168.1.20", "192.168.1.1", 24, nullptr},
        {"192.168.1.254", "192.168.1.1", 24, nullptr},
        {"10.20.30.40", "198.51.100.1", 24,
         "10.20.30.40 is outside the subnet 198.51.100.0/24 of eth0, which heard it: nothing sent to it gets there."},
        {"198.51.101.7", "198.51.100.1", 23, nullptr},
        {"0.0.0.0", "192.168.1.1", 24, "It has no IP address (0.0.0.0)."},
        {"192.168.1.0", "192.168.1.1", 24, "192.168.1.0 is the address of the subnet 192.168.1.0/24 itself, no host in it."},
        {"192.168.1.255", "192.168.1.1", 24, "192.168.1.255 is the broadcast address of the subnet 192.168.1.0/24."},
        {"239.1.2.3", "192.168.1.1", 24, "239.1.2.3 is no host address (0.x.x.x, loopback, multicast or reserved)."},
        {"255.255.255.255", "192.168.1.1", 24, "255.255.255.255 is no host address (0.x.x.x, loopback, multicast or reserved)."},
        {"127.0.0.5", "192.168.1.1", 24, "127.0.0.5 is no host address (0.x.x.x, loopback, multicast or reserved)."},
        {"10.0.0.0", "10.0.0.1", 31, nullptr},  // a /31 link has no network address
        {"10.0.0.1", "10.0.0.1", 31, nullptr},
        {"192.168.1.20", "127.0.0.1", 8, nullptr},  // heard from this computer itself
        {"0.0.0.0", "127.0.0.1", 8, nullptr},
    };
    for (const Case& c : cases) {
        const auto why = lanlist::WhyUnreachable(Answer(1, c.ip, "eth0", c.local, c.prefix));
        EXPECT_EQ(why.value_or("reachable"), c.why ? c.why : "reachable") << c.ip << " through " << c.local;
    }
}
// clang-format on

TEST(Reachability, TheInterfaceReadsAsPeopleWriteIt) {
    EXPECT_EQ(lanlist::InterfaceText(Answer(1, "10.0.0.2", "enp3s0", "198.51.100.1", 24)), "enp3s0 198.51.100.1/24");
    AddpDevice asked = Answer(1, "10.2.0.7", "enp3s0", "198.51.100.1", 24);
    asked.askedAt = lanlisttest::Ip("203.0.113.9");
    EXPECT_EQ(lanlist::InterfaceText(asked), "enp3s0 198.51.100.1/24, asked at 203.0.113.9");
}

TEST(Reachability, AConverterAskedByAddressIsReachableWhereItAnswered) {
    // Beyond a router, and behind a NAT router that reports another address than the one asked.
    for (const char* reported : {"10.2.0.7", "192.168.0.7"}) {
        AddpDevice device = Answer(1, reported, "eth0", "198.51.100.1", 24);
        device.askedAt = lanlisttest::Ip("10.2.0.7");
        // With askedAt set, the subnet check is not applied, so both a routed address and a
        // different address reported behind NAT count as reachable.
        EXPECT_EQ(lanlist::WhyUnreachable(device), std::nullopt) << reported;
        device.askedAt = 0;
        EXPECT_NE(lanlist::WhyUnreachable(device), std::nullopt) << reported;
    }
}

}  // namespace
