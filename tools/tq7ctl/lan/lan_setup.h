#pragma once
// What a LAN command settles before its request: whether the engine can search where asked, and
// the password the request carries.

#include <string>

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/lan/lan_command_line.h"

namespace tq7ctl {

// Whether the engine can search where asked (--interface); false, after a usage error for
// `command`, when a named interface cannot be used.
bool CanSearchAsAsked(const LanInvocation& invocation, const cmdline::Command& command, std::ostream& err);

// Reads a LAN request's password into `password` (which a PasswordWipe guards); false, after a
// usage error for `command`, when there is none.
bool TakeLanPassword(bool fromStdin, const Surroundings& surroundings, const cmdline::Command& command,
                     std::string& password);

}  // namespace tq7ctl
