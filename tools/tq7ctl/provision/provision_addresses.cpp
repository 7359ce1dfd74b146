/*
 * Picks the next address a provisioning run gives out. Start, mask, gateway and given addresses
 * are read with leading zeros dropped, and settings::NextHost chooses the first free host.
 */
#include "tools/tq7ctl/provision/provision_addresses.h"

#include "settings/network_values.h"
#include "text/ipv4.h"

namespace tq7ctl {
namespace {

// A field's text may keep leading zeros ("010.000.000.005").
std::optional<std::uint32_t> Address(std::string_view text) {
    return text::ParseIpv4(text, text::LeadingZeros::kDropped);
}

}  // namespace

std::optional<std::string> NextAddress(const AddressPlan& plan, const std::set<std::string>& given) {
    const auto start = Address(plan.start);
    const auto mask = Address(plan.mask);
    // An unreadable start or mask, or a mask MaskProblem objects to, gives nothing.
    if (!start || !mask || !settings::MaskProblem(*mask).empty()) return std::nullopt;
    std::set<std::uint32_t> taken;
    for (const std::string& text : given)
        if (const auto address = Address(text)) taken.insert(*address);
    const auto next = settings::NextHost(*start, *mask, Address(plan.gateway).value_or(0), taken);
    if (!next) return std::nullopt;
    return text::Ipv4Text(*next);
}

}  // namespace tq7ctl
