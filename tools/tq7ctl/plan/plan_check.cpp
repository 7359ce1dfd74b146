/*
 * Finds what makes a plan unusable as a whole, going through the rows in order and tagging each
 * problem with the row's line; a repeated MAC or address names the line that used it first. DHCP
 * rows are checked only for a repeated MAC.
 */
#include <map>

#include "settings/network_values.h"
#include "text/ipv4.h"
#include "text/mac.h"
#include "tools/tq7ctl/plan/plan.h"

namespace tq7ctl {

std::vector<PlanProblem> CheckPlan(const std::vector<PlanRow>& rows) {
    std::vector<PlanProblem> problems;
    if (rows.empty()) problems.push_back({0, "the plan names no converter"});
    std::map<Mac, std::size_t> macLines;
    std::map<std::uint32_t, std::size_t> addressLines;
    for (const PlanRow& row : rows) {
        const auto problem = [&](std::string what) {
            // An empty text means no problem, so the settings checks' results can be passed
            // straight in.
            if (!what.empty()) problems.push_back({row.line, std::move(what)});
        };
        if (const auto [first, added] = macLines.emplace(row.mac, row.line); !added)
            problem(text::MacText(row.mac) + " is planned on line " + std::to_string(first->second) + " too");
        if (row.planned.dhcp) continue;
        const NetworkSettings& planned = row.planned;
        if (const auto [first, added] = addressLines.emplace(planned.ipAddress, row.line); !added)
            problem(text::Ipv4Text(planned.ipAddress) + " is planned on line " + std::to_string(first->second) +
                    " too");
        // A bad mask ends the row's checks, as the host and gateway checks depend on the mask.
        if (std::string mask = settings::MaskProblem(planned.subnetMask); !mask.empty()) {
            problem(std::move(mask));
            continue;
        }
        problem(settings::HostProblem(planned.ipAddress, planned.subnetMask));
        problem(settings::GatewayProblem(planned.gateway, planned.ipAddress, planned.subnetMask));
    }
    return problems;
}

}  // namespace tq7ctl
