/*
 * Checks which local IPv4 addresses discovery will use. Test entries are built as the system would
 * list them, from a name, flags and an address with prefix. They are passed through
 * AddpSelectInterfaces with a choice of loopback-only and named links, then turned back into name
 * and "address/length" pairs for comparison. Without names, every up, multicast-capable,
 * non-loopback address is kept in the system's order, with loopback as a fallback; with names,
 * only those links are used; loopback-only wins over both. The public calls are checked for
 * refusing bad buffers, bad name lists and closed handles.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/local_interfaces.h"
#include "engine/session.h"

namespace {

// inet_pton leaves the address in network byte order, as the selection receives addresses from the
// system.
std::uint32_t Ip(const std::string& text) {
    in_addr address{};
    inet_pton(AF_INET, text.c_str(), &address);
    return address.s_addr;
}

constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
constexpr unsigned kLan = kUp | IFF_BROADCAST | IFF_MULTICAST;
// As Linux reports loopback: up, but not marked as able to multicast.
constexpr unsigned kLoopback = kUp | IFF_LOOPBACK;

// An address as the system lists it, from "name", flags and "a.b.c.d/len".
AddpInterfaceEntry Entry(std::string_view name, unsigned flags, const std::string& cidr) {
    const std::size_t slash = cidr.find('/');
    const int length = std::stoi(cidr.substr(slash + 1));
    // A prefix of 24 gives ~0 << 8 = 0xffffff00, then turned to network order. Length 0 is handled
    // apart because a shift by 32 is undefined.
    const std::uint32_t mask = length == 0 ? 0 : htonl(~std::uint32_t{0} << (32 - length));
    return {name, flags, Ip(cidr.substr(0, slash)), mask};
}

using Chosen = std::vector<std::pair<std::string, std::string>>;  // name, address/prefix length

Chosen Listed(const std::vector<AddpInterface>& interfaces) {
    Chosen chosen;
    for (const AddpInterface& interface : interfaces) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &interface.address, text, sizeof text);
        chosen.emplace_back(interface.name, text + ("/" + std::to_string(interface.prefixLength)));
    }
    return chosen;
}

Chosen Select(const std::vector<AddpInterfaceEntry>& entries, bool loopbackOnly = false,
              const std::vector<std::string>& names = {}) {
    return Listed(AddpSelectInterfaces(entries, AddpInterfaceChoice{loopbackOnly, names}));
}

const AddpInterfaceEntry kLo = Entry("lo", kLoopback, "127.0.0.1/8");

// A case is a row or two, as a table reads.
// clang-format off
TEST(InterfaceSelection, EveryUpMulticastAddressBesidesLoopbackInTheSystemsOrder) {
    struct Case {
        const char* name;
        std::vector<AddpInterfaceEntry> entries;
        Chosen expected;
    } cases[] = {
        {"a desktop: loopback and one link",
         {kLo, Entry("enp3s0", kLan, "192.168.1.20/24")}, {{"enp3s0", "192.168.1.20/24"}}},
        {"two links, in the system's order",
         {Entry("wlan0", kLan, "10.0.0.9/8"), kLo, Entry("eth0", kLan, "192.168.1.20/24")},
         {{"wlan0", "10.0.0.9/8"}, {"eth0", "192.168.1.20/24"}}},
        {"two addresses on one link, and one repeated",
         {Entry("eth0", kLan, "192.168.1.20/24"), Entry("eth0", kLan, "192.168.7.20/23"), Entry("eth1", kLan, "192.168.1.20/24")},
         {{"eth0", "192.168.1.20/24"}, {"eth0", "192.168.7.20/23"}}},
        {"a link that is down or cannot multicast is left out",
         {kLo, Entry("eth0", IFF_BROADCAST | IFF_MULTICAST, "192.168.1.20/24"), Entry("tun0", kUp | IFF_POINTOPOINT, "10.8.0.2/32"),
          Entry("eth1", kLan, "172.16.0.4/12")},
         {{"eth1", "172.16.0.4/12"}}},
        {"loopback only", {kLo}, {{"lo", "127.0.0.1/8"}}},
        {"loopback only, whatever else it carries",
         {Entry("lo", kLoopback, "127.0.1.1/8"), Entry("eth0", IFF_MULTICAST, "192.168.1.20/24")}, {{"lo", "127.0.0.1/8"}}},
        {"nothing up", {Entry("lo", IFF_LOOPBACK, "127.0.0.1/8"), Entry("eth0", IFF_MULTICAST, "192.168.1.20/24")}, {}},
        {"no interface at all", {}, {}},
        {"a name longer than the field is cut",
         {Entry("a-very-long-interface-name", kLan, "10.1.1.1/30")}, {{"a-very-long-int", "10.1.1.1/30"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Select(c.entries), c.expected) << c.name;
}

// What a technician names is searched, all of it and nothing else: no loopback as a last resort.
TEST(InterfaceSelection, NamedInterfacesAreTheOnlyOnes) {
    // wlan0 is up but lacks IFF_MULTICAST, so it is never chosen, even when named.
    const std::vector<AddpInterfaceEntry> host{
        kLo, Entry("eth0", kLan, "192.168.1.20/24"), Entry("eth1", kLan, "198.51.100.1/24"),
        Entry("eth1", kLan, "198.51.101.1/24"), Entry("wlan0", kUp | IFF_BROADCAST, "10.0.0.9/8")};
    struct Case {
        const char* name;
        std::vector<std::string> names;
        Chosen expected;
    } cases[] = {
        {"one link, each of its addresses", {"eth1"}, {{"eth1", "198.51.100.1/24"}, {"eth1", "198.51.101.1/24"}}},
        {"two, in the system's order", {"eth1", "eth0"},
         {{"eth0", "192.168.1.20/24"}, {"eth1", "198.51.100.1/24"}, {"eth1", "198.51.101.1/24"}}},
        {"loopback when named", {"lo"}, {{"lo", "127.0.0.1/8"}}},
        {"a link that cannot multicast gives nothing", {"wlan0"}, {}},
        {"an unknown name gives nothing, not even loopback", {"eth7"}, {}},
    };
    // The result follows the system's order, not the order in which the names were given.
    for (const Case& c : cases) EXPECT_EQ(Select(host, false, c.names), c.expected) << c.name;
    EXPECT_EQ(Select(host, true, {"eth0"}), (Chosen{{"lo", "127.0.0.1/8"}})) << "loopback only wins";
    // The usable list holds loopback and every up, multicast-capable address, but not wlan0.
    EXPECT_EQ(Listed(AddpUsableInterfaces(host)),
              (Chosen{{"lo", "127.0.0.1/8"}, {"eth0", "192.168.1.20/24"}, {"eth1", "198.51.100.1/24"},
                      {"eth1", "198.51.101.1/24"}}));
}
// clang-format on

TEST(InterfaceSelection, LoopbackOnlyLeavesEveryLinkOut) {
    const std::vector<AddpInterfaceEntry> desktop{kLo, Entry("eth0", kLan, "192.168.1.20/24")};
    EXPECT_EQ(Select(desktop, true), (Chosen{{"lo", "127.0.0.1/8"}}));
    // With no loopback listed, loopback-only finds nothing rather than falling back to a link.
    EXPECT_EQ(Select({Entry("eth0", kLan, "192.168.1.20/24")}, true), Chosen{});
}

TEST(InterfaceSelection, PublicListingAndChoiceRefuseNoRoomBadNamesAndDeadInstances) {
    AddpInterface interface {};
    const AddpHandle handle = AddpOpen(kAddpMagicDigi);
    EXPECT_EQ(AddpGetLocalInterfaces(handle, nullptr, 4), -1);
    EXPECT_EQ(AddpGetLocalInterfaces(handle, &interface, 0), -1);
    EXPECT_EQ(AddpGetUsableInterfaces(nullptr, 4), -1);
    EXPECT_EQ(AddpGetUsableInterfaces(&interface, 0), -1);
    const char* withNull[] = {"eth0", nullptr};
    const std::vector<const char*> tooMany(kAddpMaxInterfaces + 1, "eth0");
    EXPECT_EQ(AddpSetInterfaces(handle, withNull, 2), -1);
    EXPECT_EQ(AddpSetInterfaces(handle, nullptr, 1), -1);
    EXPECT_EQ(AddpSetInterfaces(handle, withNull, -1), -1);
    // One name more than kAddpMaxInterfaces is refused.
    EXPECT_EQ(AddpSetInterfaces(handle, tooMany.data(), static_cast<int>(tooMany.size())), -1);
    EXPECT_TRUE(handle->interfaceChoice.names.empty()) << "a refused choice changes nothing";
    // Only the first count entries are read, so the null after "eth0" is never reached.
    EXPECT_EQ(AddpSetInterfaces(handle, withNull, 1), 0);
    EXPECT_EQ(handle->interfaceChoice.names, std::vector<std::string>{"eth0"});
    // A null list with count 0 empties the choice, returning to the default selection.
    EXPECT_EQ(AddpSetInterfaces(handle, nullptr, 0), 0);
    EXPECT_TRUE(handle->interfaceChoice.names.empty());
    EXPECT_EQ(AddpSetLoopbackOnly(handle, 1), 0);
    EXPECT_TRUE(handle->interfaceChoice.loopbackOnly);
    AddpClose(handle);

    // After close the handle is stale, and each of these calls refuses it.
    EXPECT_EQ(AddpGetLocalInterfaces(handle, &interface, 1), -1);
    EXPECT_EQ(AddpSetLoopbackOnly(handle, 1), -1);
    EXPECT_EQ(AddpSetInterfaces(handle, withNull, 1), -1);
}

}  // namespace
