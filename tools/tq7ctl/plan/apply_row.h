#pragma once
// One row of a plan carried out on its converter: the change, a reboot when asked for, a query,
// and the comparison of the answer with the plan.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/addp.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

enum class RowStatus {
    kWouldSend,       // a dry run: nothing was sent
    kVerified,        // accepted, and what the converter reports is the plan
    kUnchanged,       // it reported the plan already before the run; nothing was sent
    kNoAnswer,        // no answer to the change
    kRefused,         // the converter refused the change
    kRebootNoAnswer,  // the change was accepted; no answer to the reboot
    kRebootRefused,   // the change was accepted; the reboot was refused
    kTimedOut,        // rebooted, and it did not answer again within the wait
    kQueryNoAnswer,   // the change was accepted; no answer to the query after it
    kDiffers,         // it answered the query with other settings than the planned ones
    kNotStarted,      // the run stopped before this row: nothing was sent
    kInterrupted,     // the run was ended at once while this row was under way
    kSkipped,         // a results file shows it verified or unchanged already; nothing was sent
};

inline constexpr RowStatus kEveryStatus[] = {
    RowStatus::kWouldSend,     RowStatus::kVerified,       RowStatus::kUnchanged,     RowStatus::kNoAnswer,
    RowStatus::kRefused,       RowStatus::kRebootNoAnswer, RowStatus::kRebootRefused, RowStatus::kTimedOut,
    RowStatus::kQueryNoAnswer, RowStatus::kDiffers,        RowStatus::kNotStarted,    RowStatus::kInterrupted,
    RowStatus::kSkipped};

// A row that needs nothing more: the run counts it as done, and --only-failed passes it over.
bool Succeeded(RowStatus status);

// The word the result lines and the manual page use.
std::string_view StatusName(RowStatus status);

struct RowResult {
    RowStatus status = RowStatus::kWouldSend;
    std::string detail;                       // UTF-8: what was sent, the refusal, what differs
    std::optional<NetworkSettings> reported;  // what it answered the query with
};

struct RowOptions {
    bool reboot = false;
    std::chrono::seconds wait{120};  // for the rebooted converter to answer again, program time
    bool force = false;              // send even when `heard` is the plan already
};

// Carries the row out through the instance (used by this thread alone). `heard` is what the
// converter reported before the run, when it was heard; a converter that reported the plan then is
// left alone unless `force`. `askedAt` is the address it answered at when it was asked by address
// (0: through the group): the change and the reboot go there, and the rebooted converter is waited
// for and checked at its planned address (with DHCP through the group, the server's choice being
// unknown). Blocks for each request up to the engine's deadline; with a reboot, for the wait until
// the converter answers again as well, asking it again within each second.
RowResult ApplyRow(AddpHandle handle, const PlanRow& row, const std::string& password, const RowOptions& options,
                   const std::optional<NetworkSettings>& heard, std::uint32_t askedAt = 0);

// What ApplyRow would send, sending nothing.
RowResult DryRunRow(const PlanRow& row, bool reboot);

// Empty when `reported` holds what `planned` asks for: with DHCP only DHCP on, since the server
// chooses the addresses; otherwise DHCP off and the three addresses.
std::string Differences(const NetworkSettings& planned, const NetworkSettings& reported);

// "10.0.0.5 255.255.255.0 10.0.0.1" for static settings, "DHCP" for DHCP.
std::string SettingsText(const NetworkSettings& settings);

}  // namespace tq7ctl
