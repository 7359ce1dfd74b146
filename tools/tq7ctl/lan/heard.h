#pragma once
// What the commands that listen share: the interfaces they search through, the answers waiting in
// the engine or heard in one run, and what to say when nothing answered.

#include <optional>
#include <ostream>
#include <vector>

#include "engine/addp.h"

namespace tq7ctl {

// Names the interfaces the run is about to search through (with `verbose`); false, said on `err`,
// when there is none, for a run without one would wait in silence.
bool ReportInterfaces(bool verbose, std::ostream& err);

// Every answer waiting in the engine, oldest first.
std::vector<AddpDevice> TakeWaiting(AddpHandle handle);

// Every answer of a discovery run of `seconds`, the dropped ones counted on `err`; a converter
// that answers through two interfaces is in it twice. Nothing when the run could not be started.
std::optional<std::vector<AddpDevice>> RunOnce(AddpHandle handle, int seconds, std::ostream& err);

// Nothing answered: the likely causes, and how to check the first of them.
void ReportSilence(std::ostream& err);

}  // namespace tq7ctl
