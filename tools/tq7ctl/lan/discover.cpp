#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "lan_list/conflicts.h"
#include "lan_list/current_list.h"
#include "lan_list/judged_rows.h"
#include "lan_list/list_fields.h"
#include "lan_list/reachability.h"
#include "platform/message_queue.h"
#include "text/csv.h"
#include "text/ipv4.h"
#include "text/mac.h"
#include "tools/tq7ctl/common/aligned_columns.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/device_format.h"
#include "tools/tq7ctl/lan/engine_instance.h"
#include "tools/tq7ctl/lan/heard.h"
#include "tools/tq7ctl/lan/lan_setup.h"

namespace tq7ctl {
namespace {

// The answers of a run, each judged against those before it as it is taken out, and printed then;
// for people at a terminal, as one table once the run has ended.
class AnswerPrinter {
public:
    AnswerPrinter(bool json, bool aligned, std::ostream& out)
        : m_json(json), m_aligned(aligned && !json), m_out(out), m_own(lanlist::OwnAddresses()) {}

    void Print(const std::vector<AddpDevice>& batch) {
        const std::size_t first = m_heard.size();
        for (const AddpDevice& device : batch)
            if (m_keys.insert(KeyOf(device)).second) m_heard.push_back(device);
        if (m_heard.size() == first) return;
        std::vector<const AddpDevice*> heard;
        for (const AddpDevice& device : m_heard) heard.push_back(&device);
        std::vector<lanlist::Conflicts> conflicts = lanlist::FindConflicts(heard, m_own);
        for (std::size_t i = first; i < m_heard.size(); ++i) {
            const lanlist::JudgedRow row{m_heard[i], false, lanlist::WhyUnreachable(m_heard[i]),
                                         std::move(conflicts[i])};
            if (m_aligned)
                m_table.push_back(DeviceLine(row));
            else
                m_out << (m_json ? DeviceJson(row) : DeviceLine(row)) << '\n';
        }
        m_out.flush();
    }

    void PrintTable() {
        if (m_aligned) m_out << AlignedColumns(m_table) << std::flush;
    }

    bool HeardNothing() const { return m_heard.empty(); }

    // Each address more than one converter answered with, and whose: the lines printed before the
    // second one came could not say so.
    void SumUpClashes(std::ostream& err) const {
        std::vector<const AddpDevice*> heard;
        for (const AddpDevice& device : m_heard) heard.push_back(&device);
        const std::vector<lanlist::Conflicts> conflicts = lanlist::FindConflicts(heard, m_own);
        std::set<std::uint32_t> said;
        for (std::size_t i = 0; i < m_heard.size(); ++i) {
            const AddpDevice& device = m_heard[i];
            if (!conflicts[i].Any() || !said.insert(device.ipAddress).second) continue;
            err << "tq7ctl: " << text::MacText(device.mac) << ": " << lanlist::ConflictText(device, conflicts[i])
                << '\n';
        }
    }

private:
    // A converter answering from a second address through the same interface is printed again, so
    // that its line can say so.
    static std::string KeyOf(const AddpDevice& device) {
        return lanlist::RowKey(device).append(reinterpret_cast<const char*>(&device.ipAddress),
                                              sizeof device.ipAddress);
    }

    bool m_json;
    bool m_aligned;
    std::ostream& m_out;
    std::vector<std::string> m_table;
    std::vector<std::uint32_t> m_own;
    std::vector<AddpDevice> m_heard;
    // Each converter, interface and address once: a converter answering again (a repeated request,
    // asked by address as well as through the group, a flood) is printed once.
    std::unordered_set<std::string> m_keys;
};

// Every converter and interface once, as the list keeps them, with every field, at the end.
void WriteCsv(const lanlist::CurrentList& list, std::ostream& out) {
    out << text::CsvRecord(lanlist::FieldTitles());
    for (const lanlist::JudgedRow& row : lanlist::JudgeRows(list, lanlist::OwnAddresses()))
        out << text::CsvRecord(lanlist::FieldTexts(row));
    out.flush();
}

}  // namespace

ExitCode RunDiscover(const LanInvocation& invocation, const cmdline::Command& command,
                     const Surroundings& surroundings) {
    std::ostream& out = surroundings.out;
    std::ostream& err = surroundings.err;
    if (!CanSearchAsAsked(invocation, command, err)) return kExitUsage;
    EngineInstance engine(invocation);
    if (!engine) {
        ReportNoEngine(err);
        return kExitEngineFailure;
    }
    // Asked by address alone, a computer without a link that can multicast still reaches them.
    const bool group = invocation.targets.empty() || invocation.local;
    if (group && !ReportInterfaces(engine.Handle(), invocation.verbose, err)) return kExitEngineFailure;
    if (!AskTargets(engine.Handle(), invocation, err)) return kExitEngineFailure;
    platform::MessageQueue window;
    if (AddpStartDiscovery(engine.Handle(), window.Handle(), kDiscoveryMessage, 0) != 0) {
        err << "tq7ctl: the discovery could not be started\n";
        return kExitEngineFailure;
    }
    if (invocation.watch) return Watch(engine.Handle(), window, invocation, out, err);

    AnswerPrinter printer(invocation.json, surroundings.outIsTerminal, out);
    lanlist::CurrentList list;
    const auto take = [&] {
        const std::vector<AddpDevice> batch = TakeWaiting(engine.Handle());
        if (invocation.csv)
            for (const AddpDevice& device : batch) list.Take(device);
        else
            printer.Print(batch);
    };
    // Ctrl-C ends a long sweep at once and keeps what answered.
    const StopSignals stopSignals;
    ListenToRun(engine.Handle(), window, invocation, take);
    if (invocation.csv) WriteCsv(list, out);
    printer.PrintTable();
    printer.SumUpClashes(err);
    if (const int dropped = AddpGetDroppedCount(engine.Handle()); dropped > 0)
        err << "tq7ctl: " << dropped << " more answers were dropped: one run keeps at most " << kAddpMaxRunRecords
            << '\n';
    // Said whether or not --verbose asked: an empty output alone tells nobody to look at the firewall.
    if (printer.HeardNothing() && list.Rows().empty()) ReportSilence(err);
    if (const int signal = StopSignals::Caught(); signal != 0) return static_cast<ExitCode>(ExitForSignal(signal));
    return kExitOk;
}

}  // namespace tq7ctl
