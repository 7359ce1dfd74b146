/*
 * Two things a LAN command settles before it sends: the --interface names, checked by
 * CheckInterfaceNames, and the password, read through the surroundings' reader. Each reports a
 * failure as a usage error for the command and returns false.
 */
#include "tools/tq7ctl/lan/lan_setup.h"

#include "lan_list/interface_choice.h"

namespace tq7ctl {

bool CanSearchAsAsked(const LanInvocation& invocation, const cmdline::Command& command, std::ostream& err) {
    if (const std::string error = lanlist::CheckInterfaceNames(invocation.engine.interfaces); !error.empty()) {
        UsageError(err, error, command);
        return false;
    }
    return true;
}

bool TakeLanPassword(bool fromStdin, const Surroundings& surroundings, const cmdline::Command& command,
                     std::string& password) {
    // The reader chooses between standard input and another source according to `fromStdin`.
    PasswordResult read = surroundings.readPassword(fromStdin, PasswordUse::kLanRequest);
    if (!read.password) {
        UsageError(surroundings.err, read.error, command);
        return false;
    }
    password = std::move(*read.password);
    WipePassword(*read.password);  // what a short text leaves behind in the moved-from one
    return true;
}

}  // namespace tq7ctl
