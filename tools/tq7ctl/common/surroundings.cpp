/*
 * Builds the pointer to a command's help and prints one usage-error line with it; the program
 * itself and help both point to "(tq7ctl --help)".
 */
#include "tools/tq7ctl/common/surroundings.h"

namespace tq7ctl {

std::string HelpPointer(const cmdline::Command& command) {
    if (command.path == kHelpCommand) return "(tq7ctl --help)";
    return "(tq7ctl " + std::string(command.path) + (command.path.empty() ? "" : " ") + "--help)";
}

ExitCode UsageError(std::ostream& err, std::string_view message, const cmdline::Command& command) {
    err << "tq7ctl: " << message << ' ' << HelpPointer(command) << '\n';
    return kExitUsage;
}

}  // namespace tq7ctl
