#pragma once
// What the commands that listen share: the interfaces they search through, the answers waiting in
// the engine or heard in one run, and what to say when nothing answered.

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/addp.h"
#include "platform/message_queue.h"
#include "tools/tq7ctl/lan/lan_command_line.h"

namespace tq7ctl {

// Names the interfaces the instance's run is about to search through (with `verbose`); false, said
// on `err`, when there is none, for a run without one would wait in silence.
bool ReportInterfaces(AddpHandle handle, bool verbose, std::ostream& err);

// Gives the engine the addresses the command line asks by address, if any; false, said on `err`,
// when it refused them.
bool AskTargets(AddpHandle handle, const LanInvocation& invocation, std::ostream& err);

// Listens to the run started on `handle`, notifying `window`, and calls `take` whenever answers
// wait, until it has listened long enough: --seconds from now, or with targets the request deadline
// (--seconds when given) after the sweep's last datagram left; or until a stop signal was noted.
// Then stops the run and calls `take` once more for the last answers.
void ListenToRun(AddpHandle handle, platform::MessageQueue& window, const LanInvocation& invocation,
                 const std::function<void()>& take);

// Every answer waiting in the engine, oldest first.
std::vector<AddpDevice> TakeWaiting(AddpHandle handle);

// Every answer of a discovery run as the command line asks it (--seconds, --to), the dropped ones
// counted on `err`; a converter that answers through two interfaces is in it twice. Nothing when
// the run could not be started.
std::optional<std::vector<AddpDevice>> RunOnce(AddpHandle handle, const LanInvocation& invocation, std::ostream& err);

// Nothing answered: the likely causes, and how to check the first of them.
void ReportSilence(std::ostream& err);

}  // namespace tq7ctl
