#pragma once
// What every command is handed from outside (its streams, the time scale, a way to ask for the
// password) and how it refuses a command line it cannot use.

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/password.h"

namespace tq7ctl {

// With the surroundings passed in, the command line can be exercised without a terminal or a network.
struct Surroundings {
    std::ostream& out;
    std::ostream& err;
    std::optional<std::string_view> timeScale;  // TQ7_TIME_SCALE, when set
    std::function<PasswordResult(bool fromStdin, PasswordUse use)> readPassword;
    std::istream& in;  // what "-" reads as a file
    // Standard output is a terminal: text for people goes in aligned columns, not tab-separated.
    bool outIsTerminal = false;
};

// The command that shows the whole help, whose help is that as well.
inline constexpr std::string_view kHelpCommand = "help";

// "(tq7ctl usb show --help)": where a usage error of the command sends the user.
std::string HelpPointer(const cmdline::Command& command);

// Says on `err`, in one line, what is wrong and where the command's help is; returns kExitUsage.
ExitCode UsageError(std::ostream& err, std::string_view message, const cmdline::Command& command);

}  // namespace tq7ctl
