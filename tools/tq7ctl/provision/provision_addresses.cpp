#include "tools/tq7ctl/provision/provision_addresses.h"

#include <arpa/inet.h>

#include "text/ipv4.h"

namespace tq7ctl {
namespace {

// In host order, so that the next address is one more.
std::optional<std::uint32_t> Number(std::string_view text) {
    const auto address = text::ParseIpv4(text, text::LeadingZeros::kDropped);
    if (!address) return std::nullopt;
    return ntohl(*address);
}

std::string Text(std::uint32_t number) { return text::Ipv4Text(htonl(number)); }

struct Network {
    std::uint32_t first = 0;  // the network's own address
    std::uint32_t last = 0;   // its broadcast address
};

std::optional<Network> NetworkOf(const AddressPlan& plan) {
    const auto start = Number(plan.start);
    const auto mask = Number(plan.mask);
    if (!start || !mask) return std::nullopt;
    return Network{*start & *mask, *start | ~*mask};
}

// A network of one or two addresses (a /31 or /32) has no network or broadcast address to keep.
bool Hosts(const Network& network, std::uint32_t address) {
    if (network.last - network.first < 2) return true;
    return address != network.first && address != network.last;
}

}  // namespace

std::optional<std::string> NextAddress(const AddressPlan& plan, const std::set<std::string>& given) {
    const auto network = NetworkOf(plan);
    if (!network) return std::nullopt;
    const auto gateway = Number(plan.gateway);
    std::set<std::uint32_t> taken;
    for (const std::string& text : given)
        if (const auto number = Number(text)) taken.insert(*number);
    for (std::uint32_t address = *Number(plan.start);; ++address) {
        if (Hosts(*network, address) && address != gateway && taken.count(address) == 0) return Text(address);
        if (address == network->last) return std::nullopt;
    }
}

}  // namespace tq7ctl
