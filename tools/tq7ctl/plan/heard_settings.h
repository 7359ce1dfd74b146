#pragma once
// What the converters of a plan report before anything is sent to them, so that a row they
// already carry out needs no request.

#include <map>
#include <optional>
#include <span>

#include "engine/addp.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

// What each converter of `answers` reported, by MAC; one heard through two interfaces: its first
// answer.
std::map<Mac, NetworkSettings> SettingsHeard(std::span<const AddpDevice> answers);

// The address each converter of `answers` that was asked by address answered at, by MAC; one
// heard only through the group is not among them.
std::map<Mac, std::uint32_t> AddressesAsked(std::span<const AddpDevice> answers);

// What `heard` holds of the converter; nothing when it was not heard.
std::optional<NetworkSettings> HeardOf(const std::map<Mac, NetworkSettings>& heard, const Mac& mac);

}  // namespace tq7ctl
