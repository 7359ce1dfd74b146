/*
 * Carries out one plan row over the ADDP engine handle and sorts the outcome into a RowStatus.
 * ApplyRow first leaves alone a converter that already reports the plan, then sends the network or
 * DHCP change. With a reboot it then reboots and polls until the converter answers again;
 * otherwise it queries once. It compares the answer with the plan through Differences. Each
 * failing step returns at once with its own status and a UTF-8 detail. SettingsText, StatusName
 * and Succeeded are shared with the output and run code.
 */
#include "tools/tq7ctl/plan/apply_row.h"

#include "platform/time.h"
#include "text/ipv4.h"
#include "text/latin1.h"
#include "tools/tq7ctl/lan/outcome.h"
#include "tools/tq7ctl/lan/reboot_wait.h"

namespace tq7ctl {
namespace {

// The converter is only ever asked to turn DHCP on.
constexpr std::uint8_t kDhcpOn = 1;

std::string RequestText(const PlanRow& row, bool reboot) {
    std::string text = row.planned.dhcp ? "DHCP request" : "network request " + SettingsText(row.planned);
    return reboot ? text + ", then a reboot" : text;
}

// What the converter said of a request it answered: its result flag, error code and message, in
// UTF-8.
std::string AnswerText(int result, AddpHandle handle) {
    // The buffer starts zeroed so that it reads as an empty string if nothing is written into it.
    char message[256] = {};
    AddpGetLastErrorText(handle, message, sizeof message);
    // The engine's message is converted from Latin-1 so that the detail stays UTF-8.
    return ResultText(result, AddpGetLastError(handle), text::Latin1ToUtf8(message));
}

// Builds every result that carries no reported settings, including the dry run's kWouldSend.
RowResult Failed(RowStatus status, std::string detail) { return {status, std::move(detail), std::nullopt}; }

}  // namespace

std::string_view StatusName(RowStatus status) {
    switch (status) {
        case RowStatus::kWouldSend: return "would-send";
        case RowStatus::kVerified: return "verified";
        case RowStatus::kUnchanged: return "unchanged";
        case RowStatus::kNoAnswer: return "no-answer";
        case RowStatus::kRefused: return "refused";
        case RowStatus::kRebootNoAnswer: return "reboot-no-answer";
        case RowStatus::kRebootRefused: return "reboot-refused";
        case RowStatus::kTimedOut: return "timed-out";
        case RowStatus::kQueryNoAnswer: return "query-no-answer";
        case RowStatus::kDiffers: return "differs";
        case RowStatus::kNotStarted: return "not-started";
        case RowStatus::kInterrupted: return "interrupted";
        case RowStatus::kSkipped: return "skipped";
    }
    // Reached only for a value outside the enum, which yields an empty name.
    return {};
}

bool Succeeded(RowStatus status) {
    // Skipped counts as success because a results file already showed the row verified or
    // unchanged.
    return status == RowStatus::kVerified || status == RowStatus::kUnchanged || status == RowStatus::kSkipped;
}

std::string SettingsText(const NetworkSettings& settings) {
    if (settings.dhcp) return "DHCP";
    return text::Ipv4Text(settings.ipAddress) + ' ' + text::Ipv4Text(settings.subnetMask) + ' ' +
           text::Ipv4Text(settings.gateway);
}

std::string Differences(const NetworkSettings& planned, const NetworkSettings& reported) {
    // For a DHCP plan only the DHCP flag matters, since the server picks the addresses. A static
    // plan needs the whole struct equal, including DHCP off.
    const bool same = planned.dhcp ? reported.dhcp : reported == planned;
    if (same) return {};
    return "it reports " +
           (reported.dhcp
                ? "DHCP with " + SettingsText({reported.ipAddress, reported.subnetMask, reported.gateway, false})
                : SettingsText(reported));
}

RowResult DryRunRow(const PlanRow& row, bool reboot) {
    return Failed(RowStatus::kWouldSend, "would send the " + RequestText(row, reboot));
}

RowResult ApplyRow(AddpHandle handle, const PlanRow& row, const std::string& password, const RowOptions& options,
                   const std::optional<NetworkSettings>& heard, std::uint32_t askedAt) {
    const NetworkSettings& planned = row.planned;
    // This applies only when the converter was heard before the run and force is off. The heard
    // settings then become the reported ones.
    if (heard && !options.force && Differences(planned, *heard).empty())
        return {RowStatus::kUnchanged, "it reported the plan already; nothing was sent", heard};
    const std::uint8_t* mac = row.mac.data();
    // The change goes to the address the converter answered at; 0 sends it through the group.
    AddpSetRequestAddress(handle, askedAt);
    const int changed = planned.dhcp ? AddpSetDhcp(handle, mac, kDhcpOn, password.c_str())
                                     : AddpSetNetwork(handle, mac, planned.ipAddress, planned.subnetMask,
                                                      planned.gateway, password.c_str());
    // A negative value means no answer, and a positive value is a refusal whose text the engine
    // holds. Only 0 goes on.
    if (changed < 0) return Failed(RowStatus::kNoAnswer, "no answer to the " + RequestText(row, false));
    if (changed > 0) return Failed(RowStatus::kRefused, AnswerText(changed, handle));

    std::string detail;
    AddpDevice answer{};
    if (options.reboot) {
        const int rebooted = AddpReboot(handle, mac, password.c_str());
        if (rebooted < 0) return Failed(RowStatus::kRebootNoAnswer, "the change was accepted; no answer to the reboot");
        if (rebooted > 0)
            return Failed(RowStatus::kRebootRefused,
                          "the change was accepted; the reboot was refused: " + AnswerText(rebooted, handle));
        // The rebooted converter is sought at its planned address, or through the group (0) for
        // DHCP, whose new address is unknown. A row first asked through the group stays on the
        // group.
        if (askedAt != 0) AddpSetRequestAddress(handle, planned.dhcp ? 0 : planned.ipAddress);
        const auto deadline = platform::DeadlineAfter(options.wait);
        // Each query waits only kQuestionWait, so the loop can ask again several times before the
        // overall deadline set by options.wait.
        AddpSetRequestDeadline(handle, static_cast<int>(kQuestionWait.count()));
        // Repeats the query until it returns 0 or the deadline passes. The count of polls goes
        // into the timeout message.
        const PollOutcome outcome = AskUntilAnswered([&] { return AddpQueryDevice(handle, mac, &answer) == 0; },
                                                     deadline, [] { return platform::Clock::now(); });
        if (!outcome.answered)
            return Failed(RowStatus::kTimedOut, "rebooted; no answer to " + std::to_string(outcome.polls) +
                                                    " queries within " + std::to_string(options.wait.count()) + " s");
        detail = "answered again after the reboot";
    } else if (AddpQueryDevice(handle, mac, &answer) != 0) {
        return Failed(RowStatus::kQueryNoAnswer, "the change was accepted; no answer to the query after it");
    }
    // Both differs and verified carry the reported settings, so the JSON output and the results
    // file get them.
    const NetworkSettings reported = SettingsOf(answer);
    if (std::string differences = Differences(planned, reported); !differences.empty())
        return {RowStatus::kDiffers, "the change was accepted, but " + differences, reported};
    // With a reboot, the detail reads "answered again after the reboot and reports the plan".
    return {RowStatus::kVerified, detail.empty() ? "it reports the plan" : detail + " and reports the plan", reported};
}

}  // namespace tq7ctl
