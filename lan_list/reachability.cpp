#include "lan_list/reachability.h"

#include <arpa/inet.h>

#include <cstdint>

#include "text/ipv4.h"
#include "text/latin1.h"

namespace lanlist {

namespace {

std::uint32_t HostOrder(std::uint32_t networkOrder) { return ntohl(networkOrder); }

std::uint32_t PrefixMask(int length) {
    return length <= 0 ? 0 : length >= 32 ? ~std::uint32_t{0} : ~std::uint32_t{0} << (32 - length);
}

std::string SubnetText(const AddpDevice& device) {
    const std::uint32_t network = HostOrder(device.localAddress) & PrefixMask(device.interfacePrefixLength);
    return text::Ipv4Text(htonl(network)) + "/" + std::to_string(device.interfacePrefixLength);
}

std::string Where(const AddpDevice& device) {
    return "the subnet " + SubnetText(device) + " of " + std::string(text::FieldText(device.interfaceName));
}

}  // namespace

std::string InterfaceText(const AddpDevice& device) {
    return std::string(text::FieldText(device.interfaceName)) + " " + text::Ipv4Text(device.localAddress) + "/" +
           std::to_string(device.interfacePrefixLength);
}

std::optional<std::string> WhyUnreachable(const AddpDevice& device) {
    const std::uint32_t local = HostOrder(device.localAddress);
    if ((local >> 24) == 127) return std::nullopt;

    const std::uint32_t address = HostOrder(device.ipAddress);
    const std::string ip = text::Ipv4Text(device.ipAddress);
    if (address == 0) return "It has no IP address (0.0.0.0).";
    if ((address >> 28) == 0xE) return ip + " is a multicast address, not one a converter can be reached at.";
    if ((address >> 28) == 0xF || (address >> 24) == 0 || (address >> 24) == 127)
        return ip + " is not an address a converter can be reached at.";

    const std::uint32_t mask = PrefixMask(device.interfacePrefixLength);
    if ((address & mask) != (local & mask))
        return ip + " is outside " + Where(device) + ", which heard it: nothing sent to it gets there.";
    // A /31 or /32 link has no network or broadcast address of its own.
    if (device.interfacePrefixLength <= 30) {
        if ((address & ~mask) == 0) return ip + " is the network address of " + Where(device) + ".";
        if ((address & ~mask) == ~mask) return ip + " is the broadcast address of " + Where(device) + ".";
    }
    return std::nullopt;
}

}  // namespace lanlist
