#pragma once
// What discover shares between its ways of listening: the interfaces it searches through, the
// answers waiting in the engine, and what to say when nothing answered.

#include <ostream>
#include <vector>

#include "engine/addp.h"

namespace tq7ctl {

// Names the interfaces the run is about to search through (with `verbose`); false, said on `err`,
// when there is none, for a run without one would wait in silence.
bool ReportInterfaces(bool verbose, std::ostream& err);

// Every answer waiting in the engine, oldest first.
std::vector<AddpDevice> TakeWaiting(AddpHandle handle);

// Nothing answered: the likely causes, and how to check the first of them.
void ReportSilence(std::ostream& err);

}  // namespace tq7ctl
