#pragma once
// The address options that more than one road takes: a plan's and usb set's mask and gateway.

#include "tools/command_line/option_table.h"

namespace tq7ctl::option {

extern const cmdline::Option kMask, kGateway;

}  // namespace tq7ctl::option
