#pragma once
// The tool from its arguments to its exit status, with its surroundings passed in so that the
// command line can be exercised without a terminal or a network.

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/password.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

struct Surroundings {
    std::ostream& out;
    std::ostream& err;
    std::optional<std::string_view> timeScale;  // TQ7_TIME_SCALE, when set
    std::function<PasswordResult(bool fromStdin, PasswordUse use)> readPassword;
    std::istream& in;  // what "-" reads as a file
};

// Says on `err`, in one line, what is wrong and where the command's help is; returns kExitUsage.
ExitCode UsageError(std::ostream& err, std::string_view message, const cmdline::Command& command);
ExitCode UsageError(std::ostream& err, std::string_view message, UsbCommand command);

// Reads a LAN request's password into `password` (which a PasswordWipe guards); false, after a
// usage error for `command`, when there is none.
bool TakeLanPassword(bool fromStdin, const Surroundings& surroundings, const cmdline::Command& command,
                     std::string& password);

// `args` are the arguments after the program name.
ExitCode Run(std::span<const std::string_view> args, const Surroundings& surroundings);

}  // namespace tq7ctl
