#include <algorithm>
#include <vector>

#include "lan_list/conflicts.h"
#include "platform/whole_file.h"
#include "text/terminal_text.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/password.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/heard.h"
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
        plan.error = cmdline::Quoted(file) + " cannot be read: " + std::string(platform::FileCauseText(outcome.cause));
        return plan;
    }
    if (plan.text.size() > kLongestPlan) plan.error = cmdline::Quoted(file) + " is too long for a plan";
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

// A plan of a million bad rows is told by its first problems and how many more there are.
constexpr std::size_t kProblemsNamed = 100;

void Name(const std::string& file, const std::vector<PlanProblem>& problems, std::ostream& err) {
    const std::string shownFile = text::RepeatedText(file);
    for (std::size_t i = 0; i < problems.size() && i < kProblemsNamed; ++i) {
        err << "tq7ctl: " << shownFile;
        if (problems[i].line > 0) err << " line " << problems[i].line;
        err << ": " << problems[i].what << '\n';
    }
    if (problems.size() > kProblemsNamed) err << "tq7ctl: and " << problems.size() - kProblemsNamed << " more\n";
}

ExitCode Refuse(const std::string& file, const std::vector<PlanProblem>& problems, std::ostream& err,
                std::string_view remedy = {}) {
    Name(file, problems, err);
    err << "tq7ctl: the plan was refused (" << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "); nothing was sent" << remedy << '\n';
    return kExitUsage;
}

// A planned address another converter has, this computer's, or one out of its card's reach would
// lose a converter; the plan is refused unless the user says --force.
bool ClearOnTheLan(const LanInvocation& lan, const PlanInvocation& apply, const std::vector<PlanRow>& rows,
                   AddpHandle engine, std::ostream& err, ExitCode& refused) {
    const auto answers = RunOnce(engine, lan.seconds, err);
    if (!answers) {
        refused = kExitEngineFailure;
        return false;
    }
    const std::vector<PlanProblem> clashes = ClashesOnTheLan(rows, *answers, lanlist::OwnAddresses());
    if (clashes.empty()) return true;
    if (!apply.force) {
        refused = Refuse(apply.file, clashes, err, "; --force sends it all the same");
        return false;
    }
    Name(apply.file, clashes, err);
    err << "tq7ctl: --force: the plan goes ahead all the same\n";
    return true;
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

    EngineInstance engine;
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    if (ExitCode refused = kExitOk; !ClearOnTheLan(lan, apply, plan.rows, engine.Handle(), err, refused))
        return refused;
    std::string password;
    const PasswordWipe wipe(password);
    if (!apply.dryRun && !TakeLanPassword(lan.passwordStdin, surroundings, command, password)) return kExitUsage;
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
