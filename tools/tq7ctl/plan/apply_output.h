#pragma once
// How apply reports a row's result: one tab-separated line for people, one JSON object per line
// for scripts.

#include <string>

#include "tools/tq7ctl/plan/apply_row.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

// The plan's line, MAC, name, planned settings, status and detail, tab-separated, without a line
// end.
std::string ResultLine(const PlanRow& row, const RowResult& result);

// The plan's line, MAC, name, planned settings, status, detail and the settings the converter
// reported (null when it was not asked or did not answer), without a line end.
std::string ResultJson(const PlanRow& row, const RowResult& result);

}  // namespace tq7ctl
