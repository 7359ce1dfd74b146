#pragma once
// usb provision: a production line over USB. Each converter plugged in gets the template's
// settings with the next free address, is checked and restarted, and is logged; then the run
// waits for it to be unplugged and for the next one.

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

// `command` is its own entry, where usage errors send the user.
ExitCode RunUsbProvision(const UsbInvocation& invocation, const cmdline::Command& command,
                         const Surroundings& surroundings);

}  // namespace tq7ctl
