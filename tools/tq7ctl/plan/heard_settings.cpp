#include "tools/tq7ctl/plan/heard_settings.h"

#include <algorithm>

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

std::optional<NetworkSettings> HeardOf(const std::map<Mac, NetworkSettings>& heard, const Mac& mac) {
    const auto found = heard.find(mac);
    if (found == heard.end()) return std::nullopt;
    return found->second;
}

}  // namespace tq7ctl
