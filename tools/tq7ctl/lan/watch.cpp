#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "lan_list/conflicts.h"
#include "lan_list/current_list.h"
#include "lan_list/judged_rows.h"
#include "lan_list/list_fields.h"
#include "platform/time.h"
#include "text/json.h"
#include "text/terminal_text.h"
#include "tools/tq7ctl/common/stop_signals.h"
#include "tools/tq7ctl/lan/commands.h"
#include "tools/tq7ctl/lan/device_format.h"
#include "tools/tq7ctl/lan/heard.h"

namespace tq7ctl {
namespace {

// How often the watch asks again; program time, so tests can shorten it.
constexpr auto kRound = std::chrono::seconds(5);

// What was printed of each row, to tell what has changed since and say it.
class WatchPrinter {
public:
    WatchPrinter(bool json, std::ostream& out)
        : m_json(json), m_out(out), m_own(lanlist::OwnAddresses()), m_titles(lanlist::FieldTitles()) {}

    // A line for each row whose answer or judgement (silence, reach, clashes) is not what was last
    // printed of it, with each field that changed, its old text and its new.
    void PrintChanges(const lanlist::CurrentList& list) {
        const std::vector<lanlist::JudgedRow> rows = lanlist::JudgeRows(list, m_own);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::vector<std::string> fields = lanlist::FieldTexts(rows[i]);
            const bool appeared = i == m_shown.size();
            const std::vector<Change> changes = appeared ? std::vector<Change>{} : Changes(m_shown[i], fields);
            const bool silenceChanged = !appeared && rows[i].silent != m_silent[i];
            if (!appeared && !silenceChanged && changes.empty()) continue;
            const char* event = appeared         ? "appeared"
                                : silenceChanged ? (rows[i].silent ? "silent" : "back")
                                                 : "changed";
            if (appeared) {
                m_shown.push_back(std::move(fields));
                m_silent.push_back(rows[i].silent);
            } else {
                m_shown[i] = std::move(fields);
                m_silent[i] = rows[i].silent;
            }
            m_out << (m_json ? JsonLine(event, rows[i], changes) : TextLine(event, rows[i], changes)) << '\n';
        }
        m_out.flush();
    }

private:
    struct Change {
        std::string field, before, after;
    };

    // The fields whose texts differ; the state is the event itself.
    std::vector<Change> Changes(const std::vector<std::string>& before, const std::vector<std::string>& after) const {
        std::vector<Change> changes;
        for (std::size_t field = 0; field < m_titles.size(); ++field)
            if (before[field] != after[field] && m_titles[field] != "State")
                changes.push_back({m_titles[field], before[field], after[field]});
        return changes;
    }

    static std::string TextLine(const char* event, const lanlist::JudgedRow& row, const std::vector<Change>& changes) {
        std::string line = std::string(event) + '\t' + DeviceLine(row);
        std::string said;
        for (const Change& change : changes) {
            if (!said.empty()) said += "; ";
            const auto shown = [](const std::string& text) { return text.empty() ? std::string("none") : text; };
            said += change.field + ": " + shown(change.before) + " \u2192 " + shown(change.after);
        }
        if (!said.empty()) line += '\t' + text::TerminalText(said);
        return line;
    }

    static std::string JsonLine(const char* event, const lanlist::JudgedRow& row, const std::vector<Change>& changes) {
        text::JsonObject json(text::JsonCharacters::kAscii);
        json.Text("event", event).Object("converter", DeviceJsonObject(row));
        if (!changes.empty()) {
            text::JsonObject changed(text::JsonCharacters::kAscii);
            for (const Change& change : changes)
                changed.TextList(change.field, std::vector<std::string>{change.before, change.after});
            json.Object("changes", changed);
        }
        return json.Close();
    }

    bool m_json;
    std::ostream& m_out;
    std::vector<std::uint32_t> m_own;
    std::vector<std::string> m_titles;
    std::vector<std::vector<std::string>> m_shown;  // the fields of each row as last printed
    std::vector<bool> m_silent;
};

}  // namespace

// The rows are judged and printed only when an answer or a round changed something, so a quiet
// list costs nothing; and not before the first round ends, so that converters answering one
// after another on one address print once each, not once for every one that came after.
ExitCode Watch(AddpHandle handle, platform::MessageQueue& window, const LanInvocation& invocation, std::ostream& out,
               std::ostream& err) {
    const StopSignals stopSignals;
    lanlist::CurrentList list;
    WatchPrinter printer(invocation.json, out);
    auto roundEnds = platform::DeadlineAfter(kRound);
    // A round that asks by address waits for its sweep: rounds never overlap.
    bool sweeping = !invocation.targets.empty();
    bool firstRoundEnded = false;
    bool changed = false;
    std::size_t notKeptSaid = 0;
    while (StopSignals::Caught() == 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(roundEnds - platform::Clock::now());
        const auto message = window.Wait(std::clamp(left, std::chrono::milliseconds(0), kSignalCheck));
        if (message && message->message == kDiscoveryMessage && message->second == 0) {
            if (message->first == AddpNotifySweepDone)
                sweeping = false;
            else
                for (const AddpDevice& device : TakeWaiting(handle)) {
                    const lanlist::Change change = list.Take(device).change;
                    changed = changed || (change != lanlist::Change::kSame && change != lanlist::Change::kNotKept);
                }
        }
        if (platform::Clock::now() >= roundEnds && !sweeping) {
            changed = !list.EndRound().empty() || changed || !firstRoundEnded;
            firstRoundEnded = true;
            if (list.NotKept() > notKeptSaid) {
                err << "tq7ctl: the list keeps " << lanlist::CurrentList::kMaxRows << " converters; " << list.NotKept()
                    << " answers of more were left out\n";
                notKeptSaid = list.NotKept();
            }
            AddpAskAgain(handle);
            roundEnds = platform::DeadlineAfter(kRound);
            sweeping = !invocation.targets.empty();
        }
        if (changed && firstRoundEnded) printer.PrintChanges(list);
        if (firstRoundEnded) changed = false;
    }
    AddpStopDiscovery(handle);
    return kExitOk;
}

}  // namespace tq7ctl
