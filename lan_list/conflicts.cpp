#include "lan_list/conflicts.h"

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
    const int prefix = std::min<int>(device.interfacePrefixLength, 32);
    return {device.localAddress & settings::PrefixMask(prefix), prefix};
}

// Two subnets overlap when the wider one holds the other.
bool Meet(const Link& first, const Link& second) {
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
        std::sort(reachedFrom[k].begin(), reachedFrom[k].end());
        reachedFrom[k].erase(std::unique(reachedFrom[k].begin(), reachedFrom[k].end()), reachedFrom[k].end());
    }
    for (std::size_t n = 0; n < sharing.size(); ++n) {
        const std::vector<Mac>& heard = reachedFrom[linkOf[n]];
        const Mac own = MacOf(*devices[sharing[n]]);
        Conflicts& judged = conflicts[sharing[n]];
        for (const Mac& other : heard) {
            if (other == own) continue;
            if (judged.sameAddress.size() < Conflicts::kNamedAtMost)
                judged.sameAddress.push_back(other);
            else
                ++judged.moreSameAddress;
        }
    }
}

}  // namespace

std::vector<Conflicts> FindConflicts(std::span<const AddpDevice* const> devices,
                                     std::span<const std::uint32_t> ownAddresses) {
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> sharingAddress;
    std::vector<Conflicts> conflicts(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const AddpDevice* device = devices[i];
        if (device == nullptr || device->ipAddress == 0) continue;
        sharingAddress[device->ipAddress].push_back(i);
        conflicts[i].thisComputer =
            std::find(ownAddresses.begin(), ownAddresses.end(), device->ipAddress) != ownAddresses.end();
    }
    for (const auto& [address, sharing] : sharingAddress)
        if (sharing.size() > 1) JudgeOneAddress(devices, sharing, conflicts);
    return conflicts;
}

std::vector<std::uint32_t> OwnAddresses() {
    AddpInterface interfaces[kAddpMaxInterfaces];
    const int count = AddpGetUsableInterfaces(interfaces, kAddpMaxInterfaces);
    std::vector<std::uint32_t> addresses;
    for (int i = 0; i < count; ++i) addresses.push_back(interfaces[i].address);
    return addresses;
}

std::string ConflictText(const AddpDevice& device, const Conflicts& conflicts) {
    const std::string ip = text::Ipv4Text(device.ipAddress);
    std::string sentence;
    if (conflicts.thisComputer) sentence = ip + " is an address of this computer.";
    if (!conflicts.sameAddress.empty()) {
        if (!sentence.empty()) sentence += ' ';
        sentence += ip + " is also the address of";
        for (std::size_t i = 0; i < conflicts.sameAddress.size(); ++i) {
            sentence += i == 0 ? " " : ", ";
            sentence += text::MacText(conflicts.sameAddress[i]);
        }
        if (conflicts.moreSameAddress > 0) sentence += " and " + std::to_string(conflicts.moreSameAddress) + " more";
        sentence += '.';
    }
    return sentence;
}

std::string SameAddressText(const Conflicts& conflicts) {
    std::string out;
    for (const Mac& mac : conflicts.sameAddress) {
        if (!out.empty()) out += ' ';
        out += text::MacText(mac);
    }
    if (conflicts.moreSameAddress > 0) out += " +" + std::to_string(conflicts.moreSameAddress) + " more";
    return out;
}

}  // namespace lanlist
