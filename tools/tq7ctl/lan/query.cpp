/*
 * Runs the query command. It checks the interfaces, opens an engine instance whose destructor
 * closes it on every return, asks one converter by MAC, and prints the converter's single row as
 * text or as JSON.
 */
#include <vector>

#include "lan_list/conflicts.h"
#include "lan_list/reachability.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/device_format.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/lan_setup.h"
#include "tools/tq7ctl/lan/outcome.h"

namespace tq7ctl {

ExitCode RunQuery(const LanInvocation& invocation, const cmdline::Command& command, const Surroundings& surroundings) {
    std::ostream& out = surroundings.out;
    std::ostream& err = surroundings.err;
    if (!CanSearchAsAsked(invocation, command, err)) return kExitUsage;
    EngineInstance engine(invocation);
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    AddpDevice device{};
    // Any nonzero return means the converter did not answer, so `device` is left unused.
    if (AddpQueryDevice(engine.Handle(), invocation.mac.data(), &device) != 0) {
        ReportNoAnswer(invocation.mac, err);
        return kExitNoAnswer;
    }
    // The row is marked not silent. Conflicts are judged with this device alone against the
    // computer's own addresses, so front() is its only entry.
    const lanlist::JudgedRow row{
        device, false, lanlist::WhyUnreachable(device),
        lanlist::FindConflicts(std::vector<const AddpDevice*>{&device}, lanlist::OwnAddresses()).front()};
    out << (invocation.json ? DeviceJson(row) : DeviceLine(row)) << '\n';
    return kExitOk;
}

}  // namespace tq7ctl
