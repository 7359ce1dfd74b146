#pragma once
// The arguments of plan and apply: how the plan counts addresses up, and how apply goes through it.

#include <string>

#include "tools/command_line/parse.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

struct Invocation;

struct PlanInvocation {
    PlanAddressing addressing;     // plan
    bool onlyUnreachable = false;  // plan
    // apply
    std::string file;  // a path, or "-"
    bool dryRun = false;
    bool reboot = false;

    friend bool operator==(const PlanInvocation&, const PlanInvocation&) = default;
};

namespace option {
extern const cmdline::Option kIpStart, kPlanDhcp, kOnlyUnreachable, kDryRun, kRebootEach, kApplyJson;
}  // namespace option

// A plan or apply command's options and operands, read from a line whose form is checked; an error
// message naming the bad argument when one does not fit.
std::string ReadPlanCommandLine(const cmdline::ParsedLine& line, Invocation& invocation);

}  // namespace tq7ctl
