/*
 * Carries out the plan command: one discovery run of the given seconds, its answers turned into
 * plan rows with the requested addressing, and the plan text written to `out`. Answers starts the
 * discovery on a message queue, sleeps through the run, stops it and copies out what was heard. A
 * failed engine or discovery ends with an engine failure and a refused plan with a usage error. A
 * plan with no rows is still written, but ends with the no-answer code.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/message_queue.h"
#include "platform/time.h"
#include "tools/tq7ctl/commands.h"
#include "tools/tq7ctl/engine_instance.h"
#include "tools/tq7ctl/plan.h"
#include "tools/tq7ctl/plan_commands.h"

namespace tq7ctl {
namespace {

// Every answer of a discovery run of `seconds`; a converter that answers through two interfaces
// is in it twice. Nothing when the run could not be started.
std::optional<std::vector<AddpDevice>> Answers(AddpHandle handle, int seconds, std::ostream& err) {
    platform::MessageQueue window;
    if (AddpStartDiscovery(handle, window.Handle(), kDiscoveryMessage, 0) != 0) {
        err << "tq7ctl: the discovery could not be started\n";
        return std::nullopt;
    }
    // Answers arrive while this thread sleeps; the discovery is stopped before the count is read.
    platform::SleepFor(std::chrono::seconds(seconds));
    AddpStopDiscovery(handle);
    // A negative count is taken as 0.
    std::vector<AddpDevice> answers(static_cast<std::size_t>(std::max(AddpGetDeviceCount(handle), 0)));
    // The vector shrinks to what AddpGetDevices copied, which may be fewer than the count; a
    // negative return leaves it empty.
    answers.resize(static_cast<std::size_t>(
        std::max(AddpGetDevices(handle, answers.data(), static_cast<int>(answers.size())), 0)));
    // Dropped answers are only reported; those kept are still used.
    if (const int dropped = AddpGetDroppedCount(handle); dropped > 0)
        err << "tq7ctl: " << dropped << " more answers were dropped: one run keeps at most " << kAddpMaxRunRecords
            << '\n';
    return answers;
}

}  // namespace

ExitCode RunPlan(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    EngineInstance engine;
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    const auto answers = Answers(engine.Handle(), invocation.seconds, err);
    if (!answers) return kExitEngineFailure;
    std::string error;
    const auto rows = PlanRows(*answers, invocation.plan.addressing, error);
    if (!rows) {
        err << "tq7ctl: " << error << "; no plan was written\n";
        return kExitUsage;
    }
    out << PlanText(*rows);
    if (!rows->empty()) return kExitOk;
    err << "tq7ctl: no converter answered within " << invocation.seconds << " s\n";
    return kExitNoAnswer;
}

}  // namespace tq7ctl
