#include "tools/tq7ctl/run.h"

#include <string>

#include "engine/addp.h"
#include "lan_list/interface_choice.h"
#include "platform/time.h"
#include "tools/tq7ctl/help.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/plan/plan_commands.h"
#include "tools/tq7ctl/usb/usb_commands.h"

namespace tq7ctl {

ExitCode UsageError(std::ostream& err, std::string_view message, const cmdline::Command& command) {
    err << "tq7ctl: " << message << ' ' << HelpPointer(command) << '\n';
    return kExitUsage;
}

ExitCode UsageError(std::ostream& err, std::string_view message, UsbCommand command) {
    return UsageError(err, message, UsbCommandEntry(command));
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

ExitCode Run(std::span<const std::string_view> args, const Surroundings& surroundings) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.invocation) return UsageError(surroundings.err, parsed.error, *parsed.command);
    const Invocation& invocation = *parsed.invocation;
    if (invocation.command == Command::Help) {
        surroundings.out << CommandHelp(*parsed.command);
        return kExitOk;
    }
    if (invocation.command == Command::Version) {
        surroundings.out << VersionText();
        return kExitOk;
    }

    if (surroundings.timeScale) {
        const auto scale = ParseTimeScale(*surroundings.timeScale);
        if (!scale)
            return UsageError(surroundings.err,
                              "bad TQ7_TIME_SCALE '" + std::string(*surroundings.timeScale) +
                                  "': expected a number from 0.001 to 1000",
                              *parsed.command);
        platform::SetTimeScale(*scale);
    }

    AddpUseLoopbackOnly(invocation.loopback);
    if (const std::string error = lanlist::UseNamedInterfaces(invocation.interfaces); !error.empty())
        return UsageError(surroundings.err, error, *parsed.command);

    std::string password;
    const PasswordWipe wipe(password);
    if (NeedsPassword(invocation.command) &&
        !TakeLanPassword(invocation.passwordStdin, surroundings, *parsed.command, password))
        return kExitUsage;

    switch (invocation.command) {
        case Command::Discover: return RunDiscover(invocation, surroundings.out, surroundings.err);
        case Command::Query: return RunQuery(invocation, surroundings.out, surroundings.err);
        case Command::SetNetwork: return RunSetNetwork(invocation, password, surroundings.out, surroundings.err);
        case Command::Dhcp: return RunDhcp(invocation, password, surroundings.out, surroundings.err);
        case Command::Reboot: return RunReboot(invocation, password, surroundings.out, surroundings.err);
        case Command::Plan: return RunPlan(invocation, surroundings.out, surroundings.err);
        case Command::Apply: return RunApply(invocation, surroundings);
        case Command::Usb: return RunUsb(invocation.usb, surroundings);
        case Command::Help:
        case Command::Version: break;
    }
    return kExitOk;
}

}  // namespace tq7ctl
