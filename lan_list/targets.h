#pragma once
// The addresses a technician asks by unicast, beyond the links the group reaches: written as an
// address, a CIDR block, a range or a file of them, checked whole before anything is sent.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lanlist {

// The most distinct addresses one search asks.
inline constexpr std::size_t kMaxTargetAddresses = 65536;

struct TargetRules {
    bool loopbackAllowed = false;  // 127.0.0.0/8, where simulated converters live
};

struct ExpandedTargets {
    std::vector<std::uint32_t> addresses;  // network order, each once, in the order written
    std::string error;                     // names the target and why; empty when all were taken
};

// Each text is one target: an address ("10.2.0.7"), a block ("10.2.0.0/24", /16 to /32; up to
// /30 without its network and broadcast addresses), a range ("10.2.0.10-10.2.0.40", or
// "10.2.0.10-40" within the last octet) or "@FILE": a file of targets, one a line, '#' beginning
// a comment, blank lines skipped. Refused, naming it: a target that cannot be read, one that
// reaches into 0.0.0.0/8, 127.0.0.0/8 (unless allowed), 224.0.0.0/4 or 255.255.255.255, a bad
// line of a file (by its number) and more than kMaxTargetAddresses distinct addresses in all.
ExpandedTargets ExpandTargets(std::span<const std::string> texts, const TargetRules& rules);

}  // namespace lanlist
