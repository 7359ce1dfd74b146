#pragma once
// What tq7ctl says about itself: the whole help, one command's, and the version.

#include <string>

#include "tools/command_line/option_table.h"

namespace tq7ctl {

// Every command and what they share: the password, the exit statuses, the environment.
std::string HelpText();

// One command's help: its synopsis, what it does and its options; for the program itself the
// whole help, for a group ("usb") its commands.
std::string CommandHelp(const cmdline::Command& command);

std::string VersionText();

}  // namespace tq7ctl
