#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "lan_list/conflicts.h"
#include "platform/whole_file.h"
#include "text/terminal_text.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/input_file.h"
#include "tools/tq7ctl/common/password.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/heard.h"
#include "tools/tq7ctl/lan/lan_setup.h"
#include "tools/tq7ctl/plan/apply_output.h"
#include "tools/tq7ctl/plan/apply_report.h"
#include "tools/tq7ctl/plan/apply_row.h"
#include "tools/tq7ctl/plan/apply_run.h"
#include "tools/tq7ctl/plan/heard_settings.h"
#include "tools/tq7ctl/plan/plan.h"
#include "tools/tq7ctl/plan/plan_commands.h"
#include "tools/tq7ctl/plan/results_file.h"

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
    if (const auto cause = ReadInputFile(file, in, kLongestPlan + 1, plan.text); cause != platform::FileCause::kNone)
        plan.error = cmdline::Quoted(file) + " cannot be read: " + std::string(platform::FileCauseText(cause));
    else if (plan.text.size() > kLongestPlan)
        plan.error = cmdline::Quoted(file) + " is too long for a plan";
    return plan;
}

// Every problem of the plan, in the order of its lines; none when it can be carried out.
PlanProblems Problems(const ReadPlanResult& read) {
    PlanProblems problems = read.problems;
    // A plan whose every row has a problem is not empty on top of that.
    if (problems.Empty() || !read.rows.empty()) problems.Add(CheckPlan(read.rows));
    return problems;
}

// A plan of a million bad rows is told by its first problems and how many more there are.
void Name(const std::string& file, const PlanProblems& problems, std::ostream& err) {
    const std::string shownFile = text::RepeatedText(file);
    for (const PlanProblem& problem : problems.Kept()) {
        err << "tq7ctl: " << shownFile;
        if (problem.line > 0) err << " line " << problem.line;
        err << ": " << problem.what << '\n';
    }
    if (problems.Count() > problems.Kept().size())
        err << "tq7ctl: and " << problems.Count() - problems.Kept().size() << " more\n";
}

ExitCode Refuse(const std::string& file, const PlanProblems& problems, std::ostream& err,
                std::string_view remedy = {}) {
    Name(file, problems, err);
    err << "tq7ctl: the plan was refused (" << problems.Count() << (problems.Count() == 1 ? " problem" : " problems")
        << "); nothing was sent" << remedy << '\n';
    return kExitUsage;
}

// The rows to carry out and those a results file shows done already.
struct Selection {
    std::vector<PlanRow> toRun;
    std::vector<PlanRow> skipped;
};

// With --only-failed, the rows its file does not show done; an error message when it cannot be read.
std::string Select(const std::vector<PlanRow>& rows, const std::string& onlyFailed, std::istream& in,
                   Selection& selection) {
    if (onlyFailed.empty()) {
        selection.toRun = rows;
        return {};
    }
    const PlanFile file = ReadPlanFile(onlyFailed, in);
    if (!file.error.empty()) return file.error;
    std::string error;
    const auto done = DoneInResults(file.text, error);
    if (!done) return "'" + onlyFailed + "': " + error;
    for (const PlanRow& row : rows) {
        const auto shown = done->find(row.mac);
        (shown != done->end() && shown->second == row.planned ? selection.skipped : selection.toRun).push_back(row);
    }
    return {};
}

RowResult Skipped() { return {RowStatus::kSkipped, "the results file shows it done; nothing was sent", std::nullopt}; }

RunRules RulesOf(const PlanInvocation& apply) {
    const auto parallel = static_cast<std::size_t>(apply.parallel);
    return {parallel, static_cast<std::size_t>(apply.canary),
            apply.maxFailures ? static_cast<std::size_t>(*apply.maxFailures) : parallel};
}

// The first signal starts nothing new, said once; a second ends the rows under way at once. A
// results file that can no longer be written stops the run as the first does.
class StopAsked {
public:
    StopAsked(const ApplyReport& report, std::ostream& err) : m_report(report), m_err(err) {}

    StopRequest operator()() {
        const int signals = StopSignals::Count();
        if (signals >= 2) return StopRequest::kAtOnce;
        if (signals == 1 && !m_told) {
            m_told = true;
            m_err << "tq7ctl: stopping: no further row is started; the rows under way finish (a second "
                     "Ctrl-C ends them at once)"
                  << std::endl;
        }
        if (signals == 1 || !m_report.ResultsKept()) return StopRequest::kStartNothingNew;
        return StopRequest::kNone;
    }

private:
    const ApplyReport& m_report;
    std::ostream& m_err;
    bool m_told = false;
};

ExitCode DryRun(const LanInvocation& lan, const PlanInvocation& apply, const Selection& selection, std::ostream& out,
                std::ostream& err) {
    const std::map<Mac, NetworkSettings> none;
    ApplyReport report(out, err, lan.json, nullptr, none);
    for (const PlanRow& row : selection.skipped) report.RowEnded(row, Skipped());
    for (const PlanRow& row : selection.toRun) report.RowEnded(row, DryRunRow(row, apply.reboot));
    err << "tq7ctl: a dry run: nothing was sent\n";
    return kExitOk;
}

// Runs the rows with the stop rules and signals; `before` is what the converters reported before
// anything was sent, so that rows carried out already are left alone, and `asked` where those
// beyond a router answered, so that their rows are sent there.
ExitCode CarryOut(const LanInvocation& lan, const PlanInvocation& apply, const Selection& selection,
                  const std::map<Mac, NetworkSettings>& before, const std::map<Mac, std::uint32_t>& asked,
                  ResultsFile* results, const std::string& password, std::ostream& out, std::ostream& err) {
    const StopSignals signals(SecondSignal::kNoted);

    ApplyReport report(out, err, lan.json, results, before);
    for (const PlanRow& row : selection.skipped) report.RowEnded(row, Skipped());
    const RowOptions options{apply.reboot, std::chrono::seconds(apply.waitSeconds), apply.force};
    const RunHooks hooks{
        [&](const PlanRow& row) {
            EngineInstance own(lan);  // an instance serves one thread at a time
            if (!own) return RowResult{RowStatus::kNoAnswer, "the discovery engine could not be opened", std::nullopt};
            const auto askedAt = asked.find(row.mac);
            return ApplyRow(own.Handle(), row, password, options, HeardOf(before, row.mac),
                            askedAt == asked.end() ? 0 : askedAt->second);
        },
        [&](const PlanRow& row, const RowResult& result) { report.RowEnded(row, result); }, StopAsked(report, err)};
    const RunOutcome outcome = RunRows(selection.toRun, RulesOf(apply), hooks);
    err << report.Summary() << std::endl;
    const int signal = StopSignals::Caught();
    if (outcome.abandoned) {
        // The requests under way cannot be called back: the process ends without waiting for them.
        out.flush();
        std::_Exit(ExitForSignal(signal));
    }
    if (signal != 0) return static_cast<ExitCode>(ExitForSignal(signal));
    return report.AllSucceeded() ? kExitOk : kExitRefused;
}

// A planned address another converter has, this computer's, or one out of its card's reach would
// lose a converter; the plan is refused unless the user says --force.
bool ClearOnTheLan(const PlanInvocation& apply, const std::vector<PlanRow>& rows,
                   const std::vector<AddpDevice>& answers, std::ostream& err, ExitCode& refused) {
    PlanProblems clashes;
    clashes.Add(ClashesOnTheLan(rows, answers, lanlist::OwnAddresses()));
    if (clashes.Empty()) return true;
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
    if (!CanSearchAsAsked(lan, command, err)) return kExitUsage;
    const PlanFile file = ReadPlanFile(apply.file, surroundings.in);
    if (!file.error.empty()) {
        err << "tq7ctl: " << file.error << "; nothing was sent\n";
        return kExitUsage;
    }
    const ReadPlanResult plan = ReadPlan(file.text);
    if (const PlanProblems problems = Problems(plan); !problems.Empty()) return Refuse(apply.file, problems, err);
    Selection selection;
    if (const std::string error = Select(plan.rows, apply.onlyFailedFile, surroundings.in, selection); !error.empty()) {
        err << "tq7ctl: " << error << "; nothing was sent\n";
        return kExitUsage;
    }
    EngineInstance engine(lan);
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    // One search serves both: what on the LAN stands against the plan, and what each converter has
    // already, so that rows carried out before are not sent again.
    const auto answers = RunOnce(engine.Handle(), lan, err);
    if (!answers) return kExitEngineFailure;
    if (ExitCode refused = kExitOk; !ClearOnTheLan(apply, plan.rows, *answers, err, refused)) return refused;
    if (apply.dryRun) return DryRun(lan, apply, selection, out, err);

    std::optional<ResultsFile> results;
    if (!apply.resultsFile.empty()) {
        results.emplace(apply.resultsFile);
        if (!results->IsOpen()) {
            err << "tq7ctl: " << results->Error() << "; nothing was sent\n";
            return kExitUsage;
        }
    }
    std::string password;
    const PasswordWipe wipe(password);
    if (!TakeLanPassword(lan.passwordStdin, surroundings, command, password)) return kExitUsage;
    return CarryOut(lan, apply, selection, SettingsHeard(*answers), AddressesAsked(*answers),
                    results ? &*results : nullptr, password, out, err);
}

}  // namespace tq7ctl
