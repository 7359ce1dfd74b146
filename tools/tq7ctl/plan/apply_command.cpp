#include <algorithm>
#include <vector>

#include "platform/whole_file.h"
#include "tools/tq7ctl/common/password.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/lan_setup.h"
#include "tools/tq7ctl/plan/apply_output.h"
#include "tools/tq7ctl/plan/apply_row.h"
#include "tools/tq7ctl/plan/plan.h"
#include "tools/tq7ctl/plan/plan_commands.h"

namespace tq7ctl {
namespace {

// Far more than a plan of every converter one discovery run can keep.
constexpr std::size_t kLongestPlan = 16 * 1024 * 1024;

struct PlanFile {
    std::string text;
    std::string error;  // why it could not be read
};

PlanFile ReadPlanFile(const std::string& file, std::istream& in) {
    PlanFile plan;
    if (file == "-") {
        std::vector<char> start(kLongestPlan + 1);
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        plan.text.assign(start.data(), static_cast<std::size_t>(in.gcount()));
    } else if (const auto outcome = platform::ReadFileStart(file, kLongestPlan + 1, plan.text);
               outcome.cause != platform::FileCause::kNone) {
        plan.error = "'" + file + "' cannot be read: " + std::string(platform::FileCauseText(outcome.cause));
        return plan;
    }
    if (plan.text.size() > kLongestPlan) plan.error = "'" + file + "' is too long for a plan";
    return plan;
}

// Every problem of the plan, in the order of its lines; none when it can be carried out.
std::vector<PlanProblem> Problems(const ReadPlanResult& read) {
    std::vector<PlanProblem> problems = read.problems;
    // A plan whose every row has a problem is not empty on top of that.
    if (problems.empty() || !read.rows.empty()) {
        const std::vector<PlanProblem> checked = CheckPlan(read.rows);
        problems.insert(problems.end(), checked.begin(), checked.end());
    }
    std::ranges::stable_sort(problems, {}, &PlanProblem::line);
    return problems;
}

ExitCode Refuse(const std::string& file, const std::vector<PlanProblem>& problems, std::ostream& err) {
    for (const PlanProblem& problem : problems) {
        err << "tq7ctl: " << file;
        if (problem.line > 0) err << " line " << problem.line;
        err << ": " << problem.what << '\n';
    }
    err << "tq7ctl: the plan was refused (" << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "); nothing was sent\n";
    return kExitUsage;
}

}  // namespace

ExitCode RunApply(const LanInvocation& lan, const PlanInvocation& apply, const cmdline::Command& command,
                  const Surroundings& surroundings) {
    std::ostream& out = surroundings.out;
    std::ostream& err = surroundings.err;
    if (!SearchAsAsked(lan, command, err)) return kExitUsage;
    const PlanFile file = ReadPlanFile(apply.file, surroundings.in);
    if (!file.error.empty()) {
        err << "tq7ctl: " << file.error << "; nothing was sent\n";
        return kExitUsage;
    }
    const ReadPlanResult plan = ReadPlan(file.text);
    if (const auto problems = Problems(plan); !problems.empty()) return Refuse(apply.file, problems, err);

    std::string password;
    const PasswordWipe wipe(password);
    if (!apply.dryRun && !TakeLanPassword(lan.passwordStdin, surroundings, command, password)) return kExitUsage;
    EngineInstance engine(lan);
    if (!apply.dryRun && !engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    std::size_t verified = 0;
    for (const PlanRow& row : plan.rows) {
        const RowResult result =
            apply.dryRun ? DryRunRow(row, apply.reboot) : ApplyRow(engine.Handle(), row, password, apply.reboot);
        out << (lan.json ? ResultJson(row, result) : ResultLine(row, result)) << std::endl;
        if (result.status == RowStatus::kVerified) ++verified;
    }
    if (apply.dryRun) {
        err << "tq7ctl: a dry run: nothing was sent\n";
        return kExitOk;
    }
    err << "tq7ctl: " << verified << " of " << plan.rows.size() << " converters verified\n";
    return verified == plan.rows.size() ? kExitOk : kExitRefused;
}

}  // namespace tq7ctl
