#pragma once
// Many converters in one run: plan writes a plan for those that answer, apply carries one out.

#include <ostream>
#include <string>

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/lan/lan_command_line.h"
#include "tools/tq7ctl/plan/plan_command_line.h"

namespace tq7ctl {

// Each searches where `lan` says; `command` is its own entry, where usage errors send the user.
ExitCode RunPlan(const LanInvocation& lan, const PlanInvocation& plan, const cmdline::Command& command,
                 const Surroundings& surroundings);
// Reads the password only once the plan was found usable, and when it is no dry run.
ExitCode RunApply(const LanInvocation& lan, const PlanInvocation& apply, const cmdline::Command& command,
                  const Surroundings& surroundings);

}  // namespace tq7ctl
