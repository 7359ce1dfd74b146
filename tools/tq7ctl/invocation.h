#pragma once
// A command line as its command's reader leaves it: what each road's commands take.

#include "tools/tq7ctl/lan/lan_command_line.h"
#include "tools/tq7ctl/plan/plan_command_line.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

// The LAN commands' arguments, and where plan and apply search.
struct Invocation : LanInvocation {
    PlanInvocation plan;  // plan, apply
    UsbInvocation usb;    // the usb commands
};

}  // namespace tq7ctl
