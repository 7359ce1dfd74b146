/*
 * Checks fixed IPv4 settings for a converter, giving a sentence that names the bad value, or an
 * empty string when it is fine. Values arrive in network order; HostOrder turns them round
 * wherever bits are counted from one end or compared by position, while masking and equality stay
 * in network order because they work byte for byte either way. StaticNetworkProblem runs the mask,
 * address and gateway checks in turn and stops at the first problem, so HostProblem only ever sees
 * a mask that passed MaskProblem.
 */
#include "settings/network_values.h"

#include <arpa/inet.h>

#include <bit>

#include "text/ipv4.h"

namespace settings {
namespace {

std::uint32_t HostOrder(std::uint32_t networkOrder) { return ntohl(networkOrder); }
std::uint32_t NetworkOrder(std::uint32_t hostOrder) { return htonl(hostOrder); }

}  // namespace

std::uint32_t PrefixMask(int length) {
    // Lengths 0 and 32 are handled apart because shifting a 32-bit value by 32 is undefined.
    // Length 24 gives 0xFFFFFF00 in host order, which NetworkOrder lays out as 255.255.255.0.
    return NetworkOrder(length <= 0 ? 0 : length >= 32 ? ~std::uint32_t{0} : ~std::uint32_t{0} << (32 - length));
}

std::string SubnetText(std::uint32_t address, std::uint32_t mask) {
    return text::Ipv4Text(address & mask) + "/" + std::to_string(std::popcount(mask));
}

std::string MaskProblem(std::uint32_t mask) {
    const std::uint32_t bits = HostOrder(mask);
    const int ones = std::countl_one(bits);
    if (ones + std::countr_zero(bits) != 32) return text::Ipv4Text(mask) + " is no subnet mask";
    // More than 30 ones rejects /31 and /32, which leave no address besides the subnet's own and
    // its broadcast.
    if (ones < 1 || ones > 30) return "the subnet mask " + text::Ipv4Text(mask) + " leaves no room for hosts";
    return {};
}

std::string SpecialAddressProblem(std::uint32_t address) {
    // The first octet, taken from the top byte once in host order.
    const std::uint32_t first = HostOrder(address) >> 24;
    if (first == 0 || first == 127 || first >= 224)
        return text::Ipv4Text(address) + " is no host address (0.x.x.x, loopback, multicast or reserved)";
    return {};
}

std::string HostProblem(std::uint32_t address, std::uint32_t mask) {
    if (std::string problem = SpecialAddressProblem(address); !problem.empty()) return problem;
    const std::uint32_t host = HostOrder(address);
    const std::uint32_t hostBits = ~HostOrder(mask);
    if ((host & hostBits) == 0)
        return text::Ipv4Text(address) + " is the address of the subnet " + SubnetText(address, mask) +
               " itself, no host in it";
    if ((host & hostBits) == hostBits)
        return text::Ipv4Text(address) + " is the broadcast address of the subnet " + SubnetText(address, mask);
    return {};
}

std::string GatewayProblem(std::uint32_t gateway, std::uint32_t address, std::uint32_t mask) {
    if (gateway == 0) return {};
    if ((gateway & mask) != (address & mask))
        return "the gateway " + text::Ipv4Text(gateway) + " is outside the subnet " + SubnetText(address, mask);
    if (gateway == address) return "the gateway " + text::Ipv4Text(gateway) + " is the converter's own address";
    if (std::string problem = HostProblem(gateway, mask); !problem.empty()) return "the gateway " + problem;
    return {};
}

std::string StaticNetworkProblem(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway) {
    if (std::string problem = MaskProblem(mask); !problem.empty()) return problem;
    if (std::string problem = HostProblem(address, mask); !problem.empty()) return "the IP address " + problem;
    return GatewayProblem(gateway, address, mask);
}

}  // namespace settings
