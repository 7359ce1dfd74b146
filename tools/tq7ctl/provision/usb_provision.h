#pragma once
// usb provision: a production line over USB. Each converter plugged in gets the template's
// settings with the next free address, is checked and restarted, and is logged; then the run
// waits for it to be unplugged and for the next one.

#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/run.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

ExitCode RunUsbProvision(const UsbInvocation& invocation, const Surroundings& surroundings);

}  // namespace tq7ctl
