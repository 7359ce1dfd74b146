#include "lan_list/conflicts.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "text/ipv4.h"
#include "text/mac.h"

namespace lanlist {

namespace {

Mac MacOf(const AddpDevice& device) {
    Mac mac;
    std::memcpy(mac.data(), device.mac, mac.size());
    return mac;
}

}  // namespace

std::vector<Conflicts> FindConflicts(std::span<const AddpDevice* const> devices,
                                     std::span<const std::uint32_t> ownAddresses) {
    std::unordered_map<std::uint32_t, std::vector<Mac>> macsAt;
    for (const AddpDevice* device : devices) {
        if (device == nullptr || device->ipAddress == 0) continue;
        std::vector<Mac>& macs = macsAt[device->ipAddress];
        const Mac mac = MacOf(*device);
        if (std::find(macs.begin(), macs.end(), mac) == macs.end()) macs.push_back(mac);
    }

    std::vector<Conflicts> conflicts(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const AddpDevice* device = devices[i];
        if (device == nullptr || device->ipAddress == 0) continue;
        const Mac own = MacOf(*device);
        for (const Mac& other : macsAt[device->ipAddress])
            if (other != own) conflicts[i].sameAddress.push_back(other);
        conflicts[i].thisComputer =
            std::find(ownAddresses.begin(), ownAddresses.end(), device->ipAddress) != ownAddresses.end();
    }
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
        sentence += '.';
    }
    return sentence;
}

}  // namespace lanlist
