#pragma once
// The addresses a provisioning run gives out: counting up from the first one, within its network,
// each at most once.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tq7ctl {

// Addresses as dotted text; the mask and gateway come from the template the units get.
struct AddressPlan {
    std::string start, mask, gateway;
};

// The first address from the plan's start up that is a host of the start's subnet by the rules
// plans are checked by (settings::NextHost), not the gateway and not among `given`. Nothing when
// none is left, or when the mask is none a converter can live in (a /31 or /32 among them). A
// gateway text that does not read (a blank one) counts as none.
std::optional<std::string> NextAddress(const AddressPlan& plan, const std::set<std::string>& given);

}  // namespace tq7ctl
