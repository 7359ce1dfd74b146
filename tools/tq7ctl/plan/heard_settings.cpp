/*
 * Indexes by MAC the converters that answered: SettingsHeard maps each to its network settings,
 * AddressesAsked keeps the address each one answered at when asked by address, and HeardOf looks a
 * MAC up. With a duplicate MAC, emplace keeps the first answer.
 */
#include "tools/tq7ctl/plan/heard_settings.h"

#include <algorithm>
#include <array>

namespace tq7ctl {

std::map<Mac, NetworkSettings> SettingsHeard(std::span<const AddpDevice> answers) {
    std::map<Mac, NetworkSettings> heard;
    for (const AddpDevice& device : answers) {
        Mac mac;
        std::copy(std::begin(device.mac), std::end(device.mac), mac.begin());
        heard.emplace(mac, SettingsOf(device));
    }
    return heard;
}

std::map<Mac, std::uint32_t> AddressesAsked(std::span<const AddpDevice> answers) {
    std::map<Mac, std::uint32_t> asked;
    for (const AddpDevice& device : answers)
        if (device.askedAt != 0) asked.emplace(std::to_array(device.mac), device.askedAt);
    return asked;
}

std::optional<NetworkSettings> HeardOf(const std::map<Mac, NetworkSettings>& heard, const Mac& mac) {
    const auto found = heard.find(mac);
    if (found == heard.end()) return std::nullopt;
    return found->second;
}

}  // namespace tq7ctl
