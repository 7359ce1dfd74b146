#pragma once
// The command line: which command, its arguments and its options, checked before anything is sent.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/command_line/option_table.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/arguments.h"
#include "tools/tq7ctl/plan/plan_command_line.h"
#include "tools/tq7ctl/usb/usb_command_line.h"

namespace tq7ctl {

enum class Command { Help, Version, Discover, Query, SetNetwork, Dhcp, Reboot, Plan, Apply, Usb };

struct Invocation {
    Command command = Command::Help;
    int seconds = 3;
    bool json = false;
    bool passwordStdin = false;
    bool wait = false;
    bool verbose = false;
    bool csv = false;
    bool watch = false;
    bool loopback = false;                // send through this computer's loopback only
    std::vector<std::string> interfaces;  // send through these only; none: through all
    Mac mac{};
    // Network order, first octet first in memory.
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t gateway = 0;
    PlanInvocation plan;  // Command::Plan, Command::Apply
    UsbInvocation usb;    // Command::Usb
};

struct ParsedCommandLine {
    std::optional<Invocation> invocation;
    std::string error;  // names the bad argument when there is no invocation
    // The command the line names, as far as it was read: whose help Command::Help prints, and
    // where an error sends the user.
    const cmdline::Command* command = nullptr;
};

// Where and how long the LAN commands search (--seconds, --loopback, --interface), read into the
// invocation; an error message when a value does not fit.
std::string ReadSearchOptions(const cmdline::ParsedLine& line, Invocation& invocation);

// The arguments after the program name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

// The converter's LAN password, read before the command runs; apply reads it once the plan was
// found usable; the usb commands log in to the console instead (UsbNeedsLogin).
bool NeedsPassword(Command command);

}  // namespace tq7ctl
