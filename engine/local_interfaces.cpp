/*
 * Turns the system's IPv4 interface list into the local addresses the engine sends through.
 * WithSystemEntries copies the getifaddrs list into plain entries and hands them to a selector
 * while that list is still held. AddpSelectInterfaces applies an instance's choice,
 * AddpUsableInterfaces lists what a name may pick, and AddpInterfaceOf maps an address back to the
 * interface that holds it. AddpCopyInterfaces clips any of these results into a caller's fixed
 * array.
 */
#include "engine/local_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

std::uint8_t PrefixLength(std::uint32_t netmask) { return static_cast<std::uint8_t>(std::popcount(netmask)); }

AddpInterface Interface(std::string_view name, std::uint32_t address, std::uint32_t netmask) {
    AddpInterface chosen{};
    chosen.address = address;
    chosen.prefixLength = PrefixLength(netmask);
    // The name is cut to leave at least one zero byte, and `chosen` starts zeroed, so the copy is
    // always terminated: a 20-character name into a 16-byte array keeps 15.
    const std::size_t length = std::min(name.size(), sizeof chosen.name - 1);
    std::memcpy(chosen.name, name.data(), length);
    return chosen;
}

// Keeps each address once: a later entry with an address already chosen, such as the same address
// under another name, is skipped and the first name kept.
bool Listed(const std::vector<AddpInterface>& chosen, std::uint32_t address) {
    return std::any_of(chosen.begin(), chosen.end(),
                       [&](const AddpInterface& interface) { return interface.address == address; });
}

bool IsUp(unsigned flags) { return (flags & IFF_UP) != 0; }
bool CanMulticast(unsigned flags) { return IsUp(flags) && (flags & IFF_MULTICAST); }
// Linux does not mark loopback as able to multicast, yet multicast through it works.
bool IsUpLoopback(unsigned flags) { return IsUp(flags) && (flags & IFF_LOOPBACK); }

// Picks from the usable list, so a named interface that is down or cannot multicast is left out,
// while a named loopback that is up is kept; the order follows the entries, not the names.
std::vector<AddpInterface> Named(std::span<const AddpInterfaceEntry> entries, std::span<const std::string> names) {
    std::vector<AddpInterface> chosen;
    for (const AddpInterface& usable : AddpUsableInterfaces(entries))
        if (std::find(names.begin(), names.end(), usable.name) != names.end()) chosen.push_back(usable);
    return chosen;
}

}  // namespace

std::vector<AddpInterface> AddpSelectInterfaces(std::span<const AddpInterfaceEntry> entries,
                                                const AddpInterfaceChoice& choice) {
    // Names apply only without loopbackOnly, and a named choice never falls back to loopback, even
    // when it comes back empty.
    if (!choice.loopbackOnly && !choice.names.empty()) return Named(entries, choice.names);
    std::vector<AddpInterface> chosen;
    // With loopbackOnly, nothing is gathered here and the loopback fallback below is taken.
    if (!choice.loopbackOnly)
        for (const AddpInterfaceEntry& entry : entries)
            if (CanMulticast(entry.flags) && !(entry.flags & IFF_LOOPBACK) && !Listed(chosen, entry.address))
                chosen.push_back(Interface(entry.name, entry.address, entry.netmask));
    if (!chosen.empty()) return chosen;

    // A host without a network reaches only itself.
    const auto loopback = std::find_if(entries.begin(), entries.end(),
                                       [](const AddpInterfaceEntry& entry) { return IsUpLoopback(entry.flags); });
    if (loopback != entries.end())
        chosen.push_back(Interface(loopback->name, htonl(INADDR_LOOPBACK), htonl(0xff000000)));
    return chosen;
}

// Unlike the selection, loopback counts here whenever it is up, beside the multicast-capable
// interfaces.
std::vector<AddpInterface> AddpUsableInterfaces(std::span<const AddpInterfaceEntry> entries) {
    std::vector<AddpInterface> usable;
    for (const AddpInterfaceEntry& entry : entries)
        if ((CanMulticast(entry.flags) || IsUpLoopback(entry.flags)) && !Listed(usable, entry.address))
            usable.push_back(Interface(entry.name, entry.address, entry.netmask));
    return usable;
}

namespace {

// The system's IPv4 addresses, handed to `use` while the system's list is held.
template <typename Use>
auto WithSystemEntries(Use use) -> decltype(use(std::span<const AddpInterfaceEntry>())) {
    ifaddrs* list = nullptr;
    // When the listing fails, `use` is not called and the result is value-initialized: an empty
    // vector, or a zeroed interface with address 0.
    if (getifaddrs(&list) != 0) return {};
    std::vector<AddpInterfaceEntry> entries;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const auto address = [](const sockaddr* socket) {
                return socket == nullptr ? 0u : reinterpret_cast<const sockaddr_in*>(socket)->sin_addr.s_addr;
            };
            entries.push_back(
                {entry->ifa_name, entry->ifa_flags, address(entry->ifa_addr), address(entry->ifa_netmask)});
        }
    // The entries' names view strings inside `list`, so `use` must run before freeifaddrs; its
    // results copy the names into fixed arrays.
    auto result = use(std::span<const AddpInterfaceEntry>(entries));
    freeifaddrs(list);
    return result;
}

}  // namespace

// Reads the system afresh on every call, so interfaces that came up or went down since the last
// call are seen.
std::vector<AddpInterface> AddpLocalInterfaces(const AddpInterfaceChoice& choice) {
    return WithSystemEntries(
        [&](std::span<const AddpInterfaceEntry> entries) { return AddpSelectInterfaces(entries, choice); });
}

int AddpCopyInterfaces(const std::vector<AddpInterface>& chosen, AddpInterface* interfaces, int capacity) {
    // Extra entries are dropped silently: 5 chosen with capacity 3 copies 3 and returns 3.
    const std::size_t count = std::min(chosen.size(), static_cast<std::size_t>(capacity));
    std::copy_n(chosen.begin(), count, interfaces);
    return static_cast<int>(count);
}

AddpInterface AddpInterfaceOf(std::uint32_t address) {
    return WithSystemEntries([&](std::span<const AddpInterfaceEntry> entries) {
        const auto holder = std::find_if(entries.begin(), entries.end(),
                                         [&](const AddpInterfaceEntry& entry) { return entry.address == address; });
        // An address no interface holds keeps the address but gets an empty name and prefix 0.
        return holder == entries.end() ? Interface({}, address, 0)
                                       : Interface(holder->name, holder->address, holder->netmask);
    });
}

int AddpGetUsableInterfaces(AddpInterface* interfaces, int capacity) {
    // Otherwise returns how many were copied, which is 0 when nothing is usable or the system
    // listing fails.
    if (interfaces == nullptr || capacity <= 0) return -1;
    return AddpCopyInterfaces(WithSystemEntries(AddpUsableInterfaces), interfaces, capacity);
}
