#pragma once
// Which addresses, masks and gateways a converter can work with. Every road that gives a converter
// an address asks this one rule before sending, so that none hands out a value that leaves the
// converter unreachable. Addresses are in network order, first octet first in memory.

#include <cstdint>
#include <string>

namespace settings {

// The mask of a prefix length (0 to 32), in network order.
std::uint32_t PrefixMask(int length);

// "192.168.1.0/24": the subnet of `address` under `mask`.
std::string SubnetText(std::uint32_t address, std::uint32_t mask);

// Why `mask` is no subnet mask a converter can live in, or empty: it must be 1 to 30 leading one
// bits, so that the subnet has a host address beside its own address and its broadcast address.
std::string MaskProblem(std::uint32_t mask);

// Why `address` cannot be a converter's address anywhere, or empty: 0.x.x.x, loopback, multicast
// and the reserved addresses above it.
std::string SpecialAddressProblem(std::uint32_t address);

// Why `address` cannot be a converter's address in the subnet of `mask`, or empty: a special
// address (above), the subnet's own address or its broadcast address. `mask` must have passed
// MaskProblem.
std::string HostProblem(std::uint32_t address, std::uint32_t mask);

// Why `gateway` cannot be the gateway of a converter at `address` in the subnet of `mask`, or
// empty. 0.0.0.0 is no gateway and always right; any other must be another host of the subnet.
std::string GatewayProblem(std::uint32_t gateway, std::uint32_t address, std::uint32_t mask);

// Why a converter cannot work with the fixed address, mask and gateway given, naming the value and
// why; empty when it can. The mask first (a converter's needs room for hosts, so /1 to /30), then
// the address in its subnet, then the gateway, where 0.0.0.0 is "no gateway".
std::string StaticNetworkProblem(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway);

}  // namespace settings
