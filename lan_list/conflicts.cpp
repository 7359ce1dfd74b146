/*
 * Finds, for each listed converter, the clashes the list reports: its address being one of this
 * computer's, other converters answering with the same address on overlapping links, and its MAC
 * answering from other addresses. FindConflicts groups the entries by address and by MAC and hands
 * each group of two or more to a judge that fills the entries' Conflicts. The text functions then
 * turn a Conflicts into a sentence or a short column text. Null entries and those answering with
 * address 0 are skipped throughout, and each list names at most kNamedAtMost items, only counting
 * the rest.
 */
#include "lan_list/conflicts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "settings/network_values.h"
#include "text/ipv4.h"
#include "text/mac.h"

namespace lanlist {

namespace {

Mac MacOf(const AddpDevice& device) {
    Mac mac;
    std::memcpy(mac.data(), device.mac, mac.size());
    return mac;
}

// The subnet of the interface that heard an answer: the link the converter lives on.
struct Link {
    std::uint32_t network;
    int prefix;
};

Link LinkOf(const AddpDevice& device) {
    // A reported prefix above 32 is taken as 32, keeping the mask within a 32-bit address.
    const int prefix = std::min<int>(device.interfacePrefixLength, 32);
    return {device.localAddress & settings::PrefixMask(prefix), prefix};
}

// Two subnets overlap when the wider one holds the other.
bool Meet(const Link& first, const Link& second) {
    // Both networks are compared under the shorter prefix's mask, so a /24 inside a /16 meets it,
    // while two different /24 networks do not.
    const std::uint32_t wider = settings::PrefixMask(std::min(first.prefix, second.prefix));
    return (first.network & wider) == (second.network & wider);
}

// The converters answering with one address: which clash with which, link by link. A crowd on
// one address is usually heard through one or two interfaces, so the links are few.
void JudgeOneAddress(std::span<const AddpDevice* const> devices, const std::vector<std::size_t>& sharing,
                     std::vector<Conflicts>& conflicts) {
    std::vector<Link> links;
    std::vector<std::vector<Mac>> macsOn;
    std::vector<std::size_t> linkOf;
    // Distinct links are collected once each by linear search; linkOf holds the link of each
    // sharing entry in order, and macsOn each link's MACs, repeats included.
    for (const std::size_t i : sharing) {
        const Link link = LinkOf(*devices[i]);
        auto known = std::find_if(links.begin(), links.end(), [&](const Link& other) {
            return other.network == link.network && other.prefix == link.prefix;
        });
        if (known == links.end()) {
            links.push_back(link);
            macsOn.emplace_back();
            known = links.end() - 1;
        }
        const auto k = static_cast<std::size_t>(known - links.begin());
        linkOf.push_back(k);
        macsOn[k].push_back(MacOf(*devices[i]));
    }
    // Every converter heard on a link or one that meets it, each once, however often it was heard.
    std::vector<std::vector<Mac>> reachedFrom(links.size());
    for (std::size_t k = 0; k < links.size(); ++k) {
        for (std::size_t j = 0; j < links.size(); ++j)
            if (Meet(links[k], links[j]))
                reachedFrom[k].insert(reachedFrom[k].end(), macsOn[j].begin(), macsOn[j].end());
        // Sorting and removing repeats makes a converter heard through several interfaces count
        // once.
        std::sort(reachedFrom[k].begin(), reachedFrom[k].end());
        reachedFrom[k].erase(std::unique(reachedFrom[k].begin(), reachedFrom[k].end()), reachedFrom[k].end());
    }
    // For example, with three entries on one address, MAC A heard twice and B once on one link,
    // each A entry names B and the B entry names A; an entry's own MAC is skipped, so hearing it
    // twice is no clash.
    for (std::size_t n = 0; n < sharing.size(); ++n) {
        const std::vector<Mac>& heard = reachedFrom[linkOf[n]];
        const Mac own = MacOf(*devices[sharing[n]]);
        Conflicts& judged = conflicts[sharing[n]];
        for (const Mac& other : heard) {
            if (other == own) continue;
            // Past kNamedAtMost names only the count grows.
            if (judged.sameAddress.size() < Conflicts::kNamedAtMost)
                judged.sameAddress.push_back(other);
            else
                ++judged.moreSameAddress;
        }
    }
}

std::uint64_t MacKey(const AddpDevice& device) {
    std::uint64_t key = 0;
    // The six bytes fill the low 48 bits, first byte highest, so equal MACs give equal keys for
    // the hash maps.
    for (const std::uint8_t byte : device.mac) key = key << 8 | byte;
    return key;
}

// The entries of one MAC: each names the addresses the others answered from. Named in order, so
// a flood of addresses from one MAC costs in proportion to it too.
void JudgeOneMac(std::span<const AddpDevice* const> devices, const std::vector<std::size_t>& sharing,
                 std::vector<Conflicts>& conflicts) {
    std::vector<std::uint32_t> addresses;
    for (const std::size_t i : sharing) addresses.push_back(devices[i]->ipAddress);
    // Sorting by host-order value names the addresses in numeric order, and removing repeats names
    // an address heard more than once only once.
    std::sort(addresses.begin(), addresses.end(), [](std::uint32_t a, std::uint32_t b) { return ntohl(a) < ntohl(b); });
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (const std::size_t i : sharing) {
        Conflicts& judged = conflicts[i];
        for (std::size_t a = 0; a < addresses.size() && judged.sameMacAt.size() < Conflicts::kNamedAtMost; ++a)
            if (addresses[a] != devices[i]->ipAddress) judged.sameMacAt.push_back(addresses[a]);
        // The own address is in the list, hence the minus one: with five distinct addresses and
        // three named, 5 - 1 - 3 = 1 more.
        judged.moreSameMacAt = addresses.size() - 1 - judged.sameMacAt.size();
    }
}

// Entries by MAC, for the MACs that answered from more than one address.
std::vector<std::vector<std::size_t>> MacsOnSeveralAddresses(std::span<const AddpDevice* const> devices) {
    struct Seen {
        std::uint32_t firstAddress;
        std::size_t group;  // SIZE_MAX until a second address was heard
    };
    std::unordered_map<std::uint64_t, Seen> seen;
    std::vector<std::vector<std::size_t>> groups;
    // First pass: the first address of each MAC is kept, and a group is opened the first time a
    // different address is heard for it.
    for (const AddpDevice* device : devices) {
        if (device == nullptr || device->ipAddress == 0) continue;
        const auto [at, added] = seen.try_emplace(MacKey(*device), Seen{device->ipAddress, SIZE_MAX});
        if (!added && at->second.group == SIZE_MAX && at->second.firstAddress != device->ipAddress) {
            at->second.group = groups.size();
            groups.emplace_back();
        }
    }
    // Second pass: every entry of a MAC that has a group joins it in list order, including the
    // entry seen first.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i] == nullptr || devices[i]->ipAddress == 0) continue;
        if (const std::size_t group = seen.at(MacKey(*devices[i])).group; group != SIZE_MAX) groups[group].push_back(i);
    }
    return groups;
}

std::string MacText(const Mac& mac) { return text::MacText(mac); }
std::string AddressText(const std::uint32_t& address) { return text::Ipv4Text(address); }

// The named, parted by `separator`, then how many more, after `more`: "a, b and 3 more".
template <typename Item>
std::string Listed(const std::vector<Item>& named, std::size_t more, std::string (*text)(const Item&),
                   std::string_view separator, std::string_view moreSaid) {
    std::string out;
    for (const Item& item : named) out.append(out.empty() ? "" : separator).append(text(item));
    if (more > 0) out.append(moreSaid).append(std::to_string(more)).append(" more");
    return out;
}

}  // namespace

std::vector<Conflicts> FindConflicts(std::span<const AddpDevice* const> devices,
                                     std::span<const std::uint32_t> ownAddresses) {
    // Entries are grouped by the address they answer with; conflicts has one slot per entry, left
    // empty for skipped ones.
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> sharingAddress;
    std::vector<Conflicts> conflicts(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const AddpDevice* device = devices[i];
        if (device == nullptr || device->ipAddress == 0) continue;
        sharingAddress[device->ipAddress].push_back(i);
        // Every entry answering with one of the computer's addresses is marked, not only the
        // first.
        conflicts[i].thisComputer =
            std::find(ownAddresses.begin(), ownAddresses.end(), device->ipAddress) != ownAddresses.end();
    }
    for (const auto& [address, sharing] : sharingAddress)
        if (sharing.size() > 1) JudgeOneAddress(devices, sharing, conflicts);
    for (const std::vector<std::size_t>& sharing : MacsOnSeveralAddresses(devices))
        JudgeOneMac(devices, sharing, conflicts);
    return conflicts;
}

void AddSameMacAt(Conflicts& conflicts, std::uint32_t address) {
    // An address already named is not added again.
    if (std::find(conflicts.sameMacAt.begin(), conflicts.sameMacAt.end(), address) != conflicts.sameMacAt.end()) return;
    if (conflicts.sameMacAt.size() < Conflicts::kNamedAtMost)
        conflicts.sameMacAt.push_back(address);
    else
        ++conflicts.moreSameMacAt;
}

std::vector<std::uint32_t> OwnAddresses() {
    AddpInterface interfaces[kAddpMaxInterfaces];
    // Only the returned count of entries is read; a negative count leaves the list empty.
    const int count = AddpGetUsableInterfaces(interfaces, kAddpMaxInterfaces);
    std::vector<std::uint32_t> addresses;
    for (int i = 0; i < count; ++i) addresses.push_back(interfaces[i].address);
    return addresses;
}

std::string ConflictText(const AddpDevice& device, const Conflicts& conflicts) {
    const std::string ip = text::Ipv4Text(device.ipAddress);
    std::vector<std::string> sentences;
    // Sentences keep a fixed order (this computer, same address, same MAC) and are joined by
    // single spaces; no conflicts gives an empty string.
    if (conflicts.thisComputer) sentences.push_back(ip + " is an address of this computer.");
    if (!conflicts.sameAddress.empty())
        sentences.push_back(ip + " is also the address of " +
                            Listed(conflicts.sameAddress, conflicts.moreSameAddress, MacText, ", ", " and ") + '.');
    if (!conflicts.sameMacAt.empty())
        sentences.push_back("The same MAC also answers from " +
                            Listed(conflicts.sameMacAt, conflicts.moreSameMacAt, AddressText, ", ", " and ") + '.');
    std::string text;
    for (const std::string& sentence : sentences) text += (text.empty() ? "" : " ") + sentence;
    return text;
}

std::string SameAddressText(const Conflicts& conflicts) {
    // The column forms part names with spaces and give the rest as " +N", so two MACs and three
    // more read "a b +3".
    return Listed(conflicts.sameAddress, conflicts.moreSameAddress, MacText, " ", " +");
}

std::string SameMacText(const Conflicts& conflicts) {
    return Listed(conflicts.sameMacAt, conflicts.moreSameMacAt, AddressText, " ", " +");
}

}  // namespace lanlist
