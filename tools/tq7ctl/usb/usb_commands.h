#pragma once
// The usb commands: the converter attached by USB, its console logged in to over the link, the
// same exchanges and pauses the Configuration via USB window uses, and what they tell printed.

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

// Every command but list logs in first (asking for the password once the converter is chosen)
// and, unless it restarted the converter, logs out at the end. `command` is the command's own
// entry, where usage errors send the user.
ExitCode RunUsbList(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunUsbShow(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunUsbSet(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunUsbSave(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunUsbLoad(const UsbInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunUsbReport(const UsbInvocation& invocation, const cmdline::Command& command,
                      const Surroundings& surroundings);
ExitCode RunUsbRestart(const UsbInvocation& invocation, const cmdline::Command& command,
                       const Surroundings& surroundings);

}  // namespace tq7ctl
