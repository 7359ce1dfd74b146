#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "lan_list/conflicts.h"
#include "lan_list/current_list.h"
#include "lan_list/judged_rows.h"
#include "platform/time.h"
#include "text/json.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/device_format.h"
#include "tools/tq7ctl/lan/heard.h"

namespace tq7ctl {
namespace {

// How often the watch asks again; program time, so tests can shorten it.
constexpr auto kRound = std::chrono::seconds(5);

// The lines printed so far, one per row, to tell what has changed since.
class WatchPrinter {
public:
    WatchPrinter(bool json, std::ostream& out) : m_json(json), m_out(out), m_own(lanlist::OwnAddresses()) {}

    // A line for each row whose answer or remarks are not what was last printed of it.
    void PrintChanges(const lanlist::CurrentList& list) {
        const std::vector<lanlist::JudgedRow> rows = lanlist::JudgeRows(list, m_own);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string line = DeviceLine(rows[i]);
            const char* event = Event(i, rows[i].silent, line);
            if (event == nullptr) continue;
            if (i == m_shown.size()) m_shown.emplace_back();
            m_shown[i] = {line, rows[i].silent};
            if (m_json)
                m_out << text::JsonObject(text::JsonCharacters::kAscii)
                             .Text("event", event)
                             .Object("converter", DeviceJsonObject(rows[i]))
                             .Close()
                      << '\n';
            else
                m_out << event << '\t' << line << '\n';
        }
        m_out.flush();
    }

private:
    struct Shown {
        std::string line;
        bool silent = false;
    };

    const char* Event(std::size_t row, bool silent, const std::string& line) const {
        if (row >= m_shown.size()) return "appeared";
        const Shown& shown = m_shown[row];
        if (silent != shown.silent) return silent ? "silent" : "back";
        return line == shown.line ? nullptr : "changed";
    }

    bool m_json;
    std::ostream& m_out;
    std::vector<std::uint32_t> m_own;
    std::vector<Shown> m_shown;
};

}  // namespace

ExitCode Watch(AddpHandle handle, platform::MessageQueue& window, const LanInvocation& invocation, std::ostream& out,
               std::ostream&) {
    const StopSignals stopSignals;
    lanlist::CurrentList list;
    WatchPrinter printer(invocation.json, out);
    auto roundEnds = platform::DeadlineAfter(kRound);
    // A round that asks by address waits for its sweep: rounds never overlap.
    bool sweeping = !invocation.targets.empty();
    while (StopSignals::Caught() == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(roundEnds - platform::Clock::now());
        const auto message = window.Wait(std::clamp(left, std::chrono::milliseconds(0), kSignalCheck));
        if (message && message->message == kDiscoveryMessage && message->second == 0) {
            if (message->first == AddpNotifySweepDone)
                sweeping = false;
            else
                for (const AddpDevice& device : TakeWaiting(handle)) list.Take(device);
        }
        if (platform::Clock::now() >= roundEnds && !sweeping) {
            list.EndRound();
            AddpAskAgain(handle);
            roundEnds = platform::DeadlineAfter(kRound);
            sweeping = !invocation.targets.empty();
        }
        printer.PrintChanges(list);
    }
    AddpStopDiscovery(handle);
    return kExitOk;
}

}  // namespace tq7ctl
