#pragma once
// A plan of many converters' network settings, as a spreadsheet keeps it: one row per converter
// with what it has now and what it is to get.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addp.h"
#include "tools/tq7ctl/common/arguments.h"

namespace tq7ctl {

// Addresses in network order, first octet first in memory. With DHCP on the addresses are what
// the converter reports, never sent.
struct NetworkSettings {
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t gateway = 0;
    bool dhcp = false;

    friend bool operator==(const NetworkSettings&, const NetworkSettings&) = default;
};

struct PlanRow {
    std::size_t line = 0;  // where the row starts in the plan file; 0 for a plan not read from one
    Mac mac{};
    std::string name;  // UTF-8
    NetworkSettings current;
    NetworkSettings planned;
    std::string interface;  // the card that heard it, "eth1 198.51.100.1/24"; written, never read
};

// A column of the plan: its header name, what the plan writes in it for a row, and what apply
// makes of it.
// kNow: what the converter has now, left empty without it; kNeeded: a plan without it is refused.
enum class PlanColumnUse { kNow, kWrittenOnly, kRead, kNeeded };
struct PlanColumn {
    std::string_view name;
    std::string (*text)(const PlanRow& row);
    PlanColumnUse use;
};

// Every column, in the order the plan is written.
std::span<const PlanColumn> PlanColumns();

NetworkSettings SettingsOf(const AddpDevice& device);

// How a new plan fills its planned columns: addresses counted up from ipStart, in the subnet of
// subnetMask, with the gateway (0.0.0.0: none); or DHCP for all; neither: what each has now.
struct PlanAddressing {
    std::optional<std::uint32_t> ipStart;
    std::uint32_t subnetMask = 0;
    std::uint32_t gateway = 0;
    bool dhcp = false;

    friend bool operator==(const PlanAddressing&, const PlanAddressing&) = default;
};

// Addresses a plan gives nobody new, in network order.
struct AddressesInUse {
    std::set<std::uint32_t> answered;      // converters answered with them where the plan's are
    std::set<std::uint32_t> thisComputer;  // this computer's own
};

// A row for each converter among `answers` (its first answer), in MAC order. Counted addresses pass
// over the gateway and every address in use; a converter keeps its own where that lies in the
// counted range, unless it is this computer's or another converter kept it first. Nothing, with
// the reason in `error`, when they would run past the subnet.
std::optional<std::vector<PlanRow>> PlanRows(std::vector<AddpDevice> answers, const PlanAddressing& addressing,
                                             const AddressesInUse& inUse, std::string& error);

// Answers split by the card that heard them: those on a card whose subnet holds `start` (or heard
// through loopback, from this computer itself; or asked by address, beyond a router, and in a
// subnet of their own that holds it), and the others, which a plan from `start` would put out of
// their reach.
struct CardSplit {
    std::vector<AddpDevice> onCard;
    std::vector<AddpDevice> elsewhere;
};
CardSplit SplitByCard(const std::vector<AddpDevice>& answers, std::uint32_t start);

// A row's fields in the order of PlanColumns(); the current ones empty when there are none.
std::vector<std::string> PlanFields(const PlanRow& row, const std::optional<NetworkSettings>& current);

// The plan as a file: the header, then one record per row, each ended by CR LF.
std::string PlanText(const std::vector<PlanRow>& rows);

struct PlanProblem {
    std::size_t line = 0;
    std::string what;

    friend bool operator==(const PlanProblem&, const PlanProblem&) = default;
};

// The problems of a plan in the order of their lines: the first few of them and how many there
// are, so that a plan of a million bad rows costs no more to read and tell than one of a hundred.
class PlanProblems {
public:
    static constexpr std::size_t kKept = 100;

    // Placed after those of its line and of the lines before it; past the first kKept, counted.
    void Add(PlanProblem problem);
    void Add(const std::vector<PlanProblem>& problems);

    const std::vector<PlanProblem>& Kept() const { return m_kept; }
    std::size_t Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }

private:
    std::vector<PlanProblem> m_kept;
    std::size_t m_count = 0;
};

struct ReadPlanResult {
    std::vector<PlanRow> rows;
    PlanProblems problems;  // rows that have one are left out
};

// Reads a plan as a spreadsheet may have saved it: columns found by their header names in any
// order and case (others are ignored), commas or semicolons between fields, values trimmed of
// spaces, rows left empty skipped. Only mac and the planned_ columns are needed; with planned_dhcp
// on, the planned addresses are not read. Row by row: what it holds is the good rows.
ReadPlanResult ReadPlan(std::string_view text);

// What makes the whole plan unusable, each with its line: a MAC twice, one address planned for two
// rows, a mask with no room for hosts, an address that is no host of its mask, a gateway outside
// the subnet; and a plan without rows.
std::vector<PlanProblem> CheckPlan(const std::vector<PlanRow>& rows);

// What the LAN says against a plan that reads well, each with its line: a planned address that a
// converter not in the plan answers with, one of `ownAddresses`, or one outside the subnet of each
// card that heard the row's converter (one asked by address is beyond them all, and not judged so).
// `answers` is a discovery run's.
std::vector<PlanProblem> ClashesOnTheLan(const std::vector<PlanRow>& rows, const std::vector<AddpDevice>& answers,
                                         std::span<const std::uint32_t> ownAddresses);

// "on" or "off", as plans write DHCP.
std::string_view DhcpText(bool dhcp);

}  // namespace tq7ctl
