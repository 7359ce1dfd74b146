#include "tools/tq7ctl/lan/lan_setup.h"

#include "engine/addp.h"
#include "lan_list/interface_choice.h"

namespace tq7ctl {

bool SearchAsAsked(const LanInvocation& invocation, const cmdline::Command& command, std::ostream& err) {
    AddpUseLoopbackOnly(invocation.loopback);
    if (const std::string error = lanlist::UseNamedInterfaces(invocation.interfaces); !error.empty()) {
        UsageError(err, error, command);
        return false;
    }
    return true;
}

bool TakeLanPassword(bool fromStdin, const Surroundings& surroundings, const cmdline::Command& command,
                     std::string& password) {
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
