#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lan_list/conflicts.h"
#include "lan_list/reachability.h"
#include "text/ipv4.h"
#include "text/mac.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/heard.h"
#include "tools/tq7ctl/lan/lan_setup.h"
#include "tools/tq7ctl/plan/plan.h"
#include "tools/tq7ctl/plan/plan_commands.h"

namespace tq7ctl {
namespace {

// With counted addresses, the converters of the card whose subnet holds the start; the others are
// named and left out, as addresses from there would put them out of reach. Nothing, with the
// reason said, when no card that heard a converter holds the start.
std::optional<std::vector<AddpDevice>> OnTheStartsCard(std::vector<AddpDevice> answers,
                                                       const PlanAddressing& addressing, std::ostream& err) {
    if (!addressing.ipStart || answers.empty()) return answers;
    CardSplit split = SplitByCard(answers, *addressing.ipStart);
    const std::string start = text::Ipv4Text(*addressing.ipStart);
    if (split.onCard.empty()) {
        std::set<std::string> cards;
        for (const AddpDevice& device : split.elsewhere) cards.insert(lanlist::InterfaceText(device));
        std::string named;
        for (const std::string& card : cards) named += (named.empty() ? "" : ", ") + text::RepeatedText(card);
        err << "tq7ctl: --ip-start " << start << " is outside the subnet of every interface that heard a converter ("
            << named << "); no plan was written\n";
        return std::nullopt;
    }
    std::set<std::string> leftOut;
    for (const AddpDevice& device : split.elsewhere)
        if (leftOut.insert(text::MacText(device.mac)).second)
            err << "tq7ctl: left out of the plan: " << text::MacText(device.mac) << ", heard on "
                << text::RepeatedText(lanlist::InterfaceText(device)) << ", whose subnet does not hold " << start
                << '\n';
    return std::move(split.onCard);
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
    if (!CanSearchAsAsked(lan, command, err)) return kExitUsage;
    EngineInstance engine(lan);
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    auto answers = RunOnce(engine.Handle(), lan, err);
    if (!answers) return kExitEngineFailure;
    auto onCard = OnTheStartsCard(std::move(*answers), plan.addressing, err);
    if (!onCard) return kExitUsage;
    // Every address answered with where the converters are, and this computer's, is in use.
    AddressesInUse inUse;
    for (const AddpDevice& device : *onCard) inUse.answered.insert(device.ipAddress);
    for (const std::uint32_t own : lanlist::OwnAddresses()) inUse.thisComputer.insert(own);
    if (plan.onlyUnreachable) KeepOnlyUnreachable(*onCard);
    std::string error;
    const auto rows = PlanRows(*onCard, plan.addressing, inUse, error);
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
