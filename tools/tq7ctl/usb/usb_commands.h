#pragma once
// The usb commands: the converter attached by USB, its console logged in to over the link, the
// same exchanges and pauses the Configuration via USB window uses, and what they tell printed.

#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/run.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

// Every command but list logs in first (asking for the password once the converter is chosen)
// and, unless it restarted the converter, logs out at the end.
ExitCode RunUsb(const UsbInvocation& invocation, const Surroundings& surroundings);

}  // namespace tq7ctl
