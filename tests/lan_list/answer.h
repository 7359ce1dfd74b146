#pragma once
// Answers as the engine hands them over, written the way a test reads them.

#include <cstring>
#include <string>

#include "engine/addp.h"
#include "text/ipv4.h"

namespace lanlisttest {

inline std::uint32_t Ip(const std::string& text) { return *text::ParseIpv4(text); }

// Converter `last` (its MAC's last byte) at `ip`, heard through "name address/prefix".
inline AddpDevice Answer(std::uint8_t last, const std::string& ip, const std::string& name = "eth0",
                         const std::string& local = "192.168.1.1", std::uint8_t prefix = 24) {
    AddpDevice device;
    std::memset(&device, 0, sizeof device);
    const std::uint8_t mac[6] = {0x00, 0x40, 0x9d, 0x00, 0x00, last};
    std::memcpy(device.mac, mac, sizeof mac);
    device.present = AddpPresentMac | AddpPresentIpAddress;
    device.ipAddress = Ip(ip);
    device.localAddress = Ip(local);
    std::strncpy(device.interfaceName, name.c_str(), sizeof device.interfaceName - 1);
    device.interfacePrefixLength = prefix;
    return device;
}

}  // namespace lanlisttest
