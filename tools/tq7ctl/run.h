#pragma once
// The tool from its arguments to its exit status, with its surroundings passed in so that the
// command line can be exercised without a terminal or a network.

#include <span>
#include <string_view>

#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/surroundings.h"

namespace tq7ctl {

// `args` are the arguments after the program name.
ExitCode Run(std::span<const std::string_view> args, const Surroundings& surroundings);

}  // namespace tq7ctl
