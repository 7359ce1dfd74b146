#include "tools/tq7ctl/plan/plan.h"

#include <algorithm>
#include <array>

#include "lan_list/subnet.h"
#include "text/csv.h"
#include "text/ipv4.h"
#include "text/latin1.h"
#include "text/mac.h"

namespace tq7ctl {

NetworkSettings SettingsOf(const AddpDevice& device) {
    return {device.ipAddress, device.subnetMask, device.gateway, device.dhcpEnabled != 0};
}

std::optional<std::vector<PlanRow>> PlanRows(std::vector<AddpDevice> answers, const PlanAddressing& addressing,
                                             std::string& error) {
    const auto byMac = [](const AddpDevice& device) { return std::to_array(device.mac); };
    std::ranges::stable_sort(answers, {}, byMac);
    const auto [end, last] = std::ranges::unique(answers, {}, byMac);
    answers.erase(end, last);

    std::vector<std::uint32_t> counted;
    if (addressing.ipStart) {
        const auto addresses =
            lanlist::CountUp(*addressing.ipStart, addressing.subnetMask, addressing.gateway, answers.size());
        if (!addresses) {
            error = std::to_string(answers.size()) + " converters answered, more than the addresses from " +
                    text::Ipv4Text(*addressing.ipStart) + " up to the end of its subnet";
            return std::nullopt;
        }
        counted = *addresses;
    }
    std::vector<PlanRow> rows;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const AddpDevice& device = answers[i];
        PlanRow row;
        std::ranges::copy(device.mac, row.mac.begin());
        row.name = text::Latin1ToUtf8(text::FieldText(device.name));
        row.current = SettingsOf(device);
        row.planned = row.current;
        if (addressing.ipStart) row.planned = {counted[i], addressing.subnetMask, addressing.gateway, false};
        if (addressing.dhcp) row.planned.dhcp = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string_view DhcpText(bool dhcp) { return dhcp ? "on" : "off"; }

std::vector<std::string> PlanFields(const PlanRow& row, const std::optional<NetworkSettings>& current) {
    const bool plannedDhcp = row.planned.dhcp;
    // A DHCP row's planned addresses would be no more than a guess at what the server gives.
    const auto planned = [plannedDhcp](std::uint32_t address) {
        return plannedDhcp ? std::string() : text::Ipv4Text(address);
    };
    const auto now = [&current](std::uint32_t NetworkSettings::*address) {
        return current ? text::Ipv4Text((*current).*address) : std::string();
    };
    return {text::MacText(row.mac),           row.name,
            now(&NetworkSettings::ipAddress), now(&NetworkSettings::subnetMask),
            now(&NetworkSettings::gateway),   current ? std::string(DhcpText(current->dhcp)) : std::string(),
            planned(row.planned.ipAddress),   planned(row.planned.subnetMask),
            planned(row.planned.gateway),     std::string(DhcpText(plannedDhcp))};
}

std::string PlanText(const std::vector<PlanRow>& rows) {
    std::string text = text::CsvRecord(std::vector<std::string>(std::begin(kPlanColumns), std::end(kPlanColumns)));
    for (const PlanRow& row : rows) text += text::CsvRecord(PlanFields(row, row.current));
    return text;
}

}  // namespace tq7ctl
