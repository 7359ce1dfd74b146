#pragma once
// What a LAN command sets up before its request: where the engine searches, and the password the
// request carries.

#include <string>

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/lan/lan_command_line.h"

namespace tq7ctl {

// Tells the engine where to search (--loopback, --interface); false, after a usage error for
// `command`, when a named interface cannot be used.
bool SearchAsAsked(const LanInvocation& invocation, const cmdline::Command& command, std::ostream& err);

// Reads a LAN request's password into `password` (which a PasswordWipe guards); false, after a
// usage error for `command`, when there is none.
bool TakeLanPassword(bool fromStdin, const Surroundings& surroundings, const cmdline::Command& command,
                     std::string& password);

}  // namespace tq7ctl
