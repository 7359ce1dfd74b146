#pragma once
// The commands that talk to converters. Each tells the engine where to search, reads the password
// where its request carries one, opens an engine instance of its own, closes it before returning,
// and returns the exit status. `command` is the command's own entry, where usage errors send the
// user.

#include <chrono>
#include <ostream>
#include <string>

#include "engine/addp.h"
#include "platform/message_queue.h"
#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/surroundings.h"
#include "tools/tq7ctl/lan/lan_command_line.h"

namespace tq7ctl {

// The message the discovery run posts when records are waiting.
inline constexpr unsigned kDiscoveryMessage = 0x8000 + 2;
// How long a wait for answers lasts at most, so that a signal is seen in time.
inline constexpr std::chrono::milliseconds kSignalCheck{200};

ExitCode RunDiscover(const LanInvocation& invocation, const cmdline::Command& command,
                     const Surroundings& surroundings);
// discover --watch over a run already started on `handle`, notifying `window`: asks again round
// after round (a round lasts until its sweep of the targets has ended, if longer) and prints what
// changed, until a stop signal; then 0.
ExitCode Watch(AddpHandle handle, platform::MessageQueue& window, const LanInvocation& invocation, std::ostream& out,
               std::ostream& err);
ExitCode RunQuery(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunSetNetwork(const LanInvocation& invocation, const cmdline::Command& command,
                       const Surroundings& surroundings);
ExitCode RunDhcp(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);
ExitCode RunReboot(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings);

}  // namespace tq7ctl
