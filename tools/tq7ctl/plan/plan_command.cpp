#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lan_list/reachability.h"
#include "platform/message_queue.h"
#include "text/mac.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/heard.h"
#include "tools/tq7ctl/lan/lan_setup.h"
#include "tools/tq7ctl/plan/plan.h"
#include "tools/tq7ctl/plan/plan_commands.h"

namespace tq7ctl {
namespace {

// Every answer of a discovery run as the command line asks it (--seconds, --to); a converter that
// answers through two interfaces is in it twice. Nothing when the run could not be started.
std::optional<std::vector<AddpDevice>> Answers(AddpHandle handle, const LanInvocation& lan, std::ostream& err) {
    platform::MessageQueue window;
    if (!AskTargets(handle, lan, err)) return std::nullopt;
    if (AddpStartDiscovery(handle, window.Handle(), kDiscoveryMessage, 0) != 0) {
        err << "tq7ctl: the discovery could not be started\n";
        return std::nullopt;
    }
    std::vector<AddpDevice> answers;
    ListenToRun(handle, window, lan, [&] {
        const std::vector<AddpDevice> batch = TakeWaiting(handle);
        answers.insert(answers.end(), batch.begin(), batch.end());
    });
    if (const int dropped = AddpGetDroppedCount(handle); dropped > 0)
        err << "tq7ctl: " << dropped << " more answers were dropped: one run keeps at most " << kAddpMaxRunRecords
            << '\n';
    return answers;
}

// Leaves the converters that cannot be reached through any interface that heard them.
void KeepOnlyUnreachable(std::vector<AddpDevice>& answers) {
    std::set<std::string> reachable;
    for (const AddpDevice& device : answers)
        if (!lanlist::WhyUnreachable(device)) reachable.insert(text::MacText(device.mac));
    std::erase_if(answers, [&](const AddpDevice& device) { return reachable.contains(text::MacText(device.mac)); });
}

}  // namespace

ExitCode RunPlan(const LanInvocation& lan, const PlanInvocation& plan, const cmdline::Command& command,
                 const Surroundings& surroundings) {
    std::ostream& out = surroundings.out;
    std::ostream& err = surroundings.err;
    if (!SearchAsAsked(lan, command, err)) return kExitUsage;
    EngineInstance engine(lan);
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    auto answers = Answers(engine.Handle(), lan, err);
    if (!answers) return kExitEngineFailure;
    if (plan.onlyUnreachable) KeepOnlyUnreachable(*answers);
    std::string error;
    const auto rows = PlanRows(*answers, plan.addressing, error);
    if (!rows) {
        err << "tq7ctl: " << error << "; no plan was written\n";
        return kExitUsage;
    }
    out << PlanText(*rows);
    if (!rows->empty()) return kExitOk;
    err << "tq7ctl: no converter answered within " << lan.seconds << " s\n";
    return kExitNoAnswer;
}

}  // namespace tq7ctl
