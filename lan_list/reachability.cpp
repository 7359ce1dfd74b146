/*
 * Describes the interface that heard a converter and judges whether the converter's reported
 * address can be reached through it. Answers asked by address and answers heard on loopback are
 * accepted before any test. The rest are refused in this order: a zero address, an address
 * settings calls special, an address outside the interface's subnet, and an address the subnet
 * cannot use as a host. Each refusal is one sentence ending in a period.
 */
#include "lan_list/reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "settings/network_values.h"
#include "text/ipv4.h"
#include "text/latin1.h"

namespace lanlist {

std::string InterfaceText(const AddpDevice& device) {
    std::string text = std::string(text::FieldText(device.interfaceName)) + " " + text::Ipv4Text(device.localAddress) +
                       "/" + std::to_string(device.interfacePrefixLength);
    // askedAt stays 0 for answers to the multicast request, so only a converter asked by address
    // gets the ", asked at" part.
    if (device.askedAt != 0) text += ", asked at " + text::Ipv4Text(device.askedAt);
    return text;
}

std::optional<std::string> WhyUnreachable(const AddpDevice& device) {
    // It answered at the address it was asked at, whatever subnet that lies in.
    if (device.askedAt != 0) return std::nullopt;
    // Heard from this computer itself, where every address reaches it.
    if ((device.localAddress & settings::PrefixMask(8)) == (htonl(INADDR_LOOPBACK) & settings::PrefixMask(8)))
        return std::nullopt;
    if (device.ipAddress == 0) return "It has no IP address (0.0.0.0).";
    if (std::string problem = settings::SpecialAddressProblem(device.ipAddress); !problem.empty()) return problem + ".";

    const std::uint32_t mask = settings::PrefixMask(device.interfacePrefixLength);
    if ((device.ipAddress & mask) != (device.localAddress & mask))
        return text::Ipv4Text(device.ipAddress) + " is outside the subnet " +
               settings::SubnetText(device.localAddress, mask) + " of " +
               std::string(text::FieldText(device.interfaceName)) + ", which heard it: nothing sent to it gets there.";
    // Checked only after the subnet test, so this sentence is about an address inside the
    // interface's subnet.
    if (std::string problem = settings::HostProblem(device.ipAddress, mask); !problem.empty()) return problem + ".";
    return std::nullopt;
}

}  // namespace lanlist
