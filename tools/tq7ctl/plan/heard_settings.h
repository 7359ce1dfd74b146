#pragma once
// What the converters of a plan report before anything is sent to them, so that a row they
// already carry out needs no request.

#include <map>
#include <optional>
#include <ostream>
#include <span>

#include "engine/addp.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

// One discovery round: asks every converter once and listens until each row's converter answered
// or `seconds` (program time) have passed. Nothing, said on `err`, when the round cannot start.
std::optional<std::map<Mac, NetworkSettings>> HeardSettings(AddpHandle handle, std::span<const PlanRow> rows,
                                                            int seconds, std::ostream& err);

// What `heard` holds of the converter; nothing when it was not heard.
std::optional<NetworkSettings> HeardOf(const std::map<Mac, NetworkSettings>& heard, const Mac& mac);

}  // namespace tq7ctl
