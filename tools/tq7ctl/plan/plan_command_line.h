#pragma once
// The arguments of plan and apply: how the plan counts addresses up, and how apply goes through it.

#include <optional>
#include <string>

#include "tools/command_line/parse.h"
#include "tools/tq7ctl/lan/lan_command_line.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

struct PlanInvocation {
    PlanAddressing addressing;     // plan
    bool onlyUnreachable = false;  // plan
    // apply
    std::string file;  // a path, or "-"
    bool dryRun = false;
    bool reboot = false;
    int parallel = 8;                // converters changed at once
    int canary = 0;                  // rows that must succeed before the others start
    std::optional<int> maxFailures;  // failed rows that stop the run; none: the parallel count; 0: never
    int waitSeconds = 120;           // for a rebooted converter to answer again
    bool force = false;              // past what the LAN says against the plan, and rows done already
    std::string resultsFile;         // each row's outcome appended; empty: none
    std::string onlyFailedFile;      // a results file whose verified and unchanged rows are skipped

    friend bool operator==(const PlanInvocation&, const PlanInvocation&) = default;
};

namespace option {
extern const cmdline::Option kIpStart, kPlanDhcp, kOnlyUnreachable, kDryRun, kRebootEach, kApplyJson, kParallel,
    kCanary, kMaxFailures, kRebootWait, kForce, kResults, kOnlyFailed;
}  // namespace option

// plan's and apply's options and operands, read from a line whose form is checked, with where to
// search (and, for apply, --json and --password-stdin) into `lan`; an error message naming the bad
// argument when one does not fit.
std::string ReadPlanCommandLine(const cmdline::ParsedLine& line, LanInvocation& lan, PlanInvocation& plan);
std::string ReadApplyCommandLine(const cmdline::ParsedLine& line, LanInvocation& lan, PlanInvocation& apply);

}  // namespace tq7ctl
