#pragma once
// One row of a plan carried out on its converter: the change, a reboot when asked for, a query,
// and the comparison of the answer with the plan.

#include <optional>
#include <string>
#include <string_view>

#include "engine/addp.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

enum class RowStatus {
    kWouldSend,       // a dry run: nothing was sent
    kVerified,        // accepted, and what the converter reports is the plan
    kNoAnswer,        // no answer to the change
    kRefused,         // the converter refused the change
    kRebootNoAnswer,  // the change was accepted; no answer to the reboot
    kRebootRefused,   // the change was accepted; the reboot was refused
    kTimedOut,        // rebooted, and it did not answer again
    kQueryNoAnswer,   // the change was accepted; no answer to the query after it
    kDiffers,         // it answered the query with other settings than the planned ones
};

// The word the result lines and the manual page use.
std::string_view StatusName(RowStatus status);

struct RowResult {
    RowStatus status = RowStatus::kWouldSend;
    std::string detail;                       // UTF-8: what was sent, the refusal, what differs
    std::optional<NetworkSettings> reported;  // what it answered the query with
};

// Blocks for each request up to the engine's deadline; with `reboot`, for the wait until the
// converter answers again as well.
RowResult ApplyRow(AddpHandle handle, const PlanRow& row, const std::string& password, bool reboot);

// What ApplyRow would send, sending nothing.
RowResult DryRunRow(const PlanRow& row, bool reboot);

// Empty when `reported` holds what `planned` asks for: with DHCP only DHCP on, since the server
// chooses the addresses; otherwise DHCP off and the three addresses.
std::string Differences(const NetworkSettings& planned, const NetworkSettings& reported);

// "10.0.0.5 255.255.255.0 10.0.0.1" for static settings, "DHCP" for DHCP.
std::string SettingsText(const NetworkSettings& settings);

}  // namespace tq7ctl
