#pragma once
// Many converters in one run: plan writes a plan for those that answer, apply carries one out.

#include <ostream>
#include <string>

#include "tools/tq7ctl/command_line.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/run.h"

namespace tq7ctl {

ExitCode RunPlan(const Invocation& invocation, std::ostream& out, std::ostream& err);
// Reads the password, as Run does for the other commands, only once the plan was found usable and
// when it is no dry run.
ExitCode RunApply(const Invocation& invocation, const Surroundings& surroundings);

}  // namespace tq7ctl
