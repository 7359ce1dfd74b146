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

namespace {

// A DHCP row's planned addresses would be no more than a guess at what the server gives.
std::string Planned(const PlanRow& row, std::uint32_t NetworkSettings::*address) {
    return row.planned.dhcp ? std::string() : text::Ipv4Text(row.planned.*address);
}

constexpr PlanColumn kColumns[] = {
    {"mac", [](const PlanRow& row) { return text::MacText(row.mac); }, PlanColumnUse::kNeeded},
    {"name", [](const PlanRow& row) { return row.name; }, PlanColumnUse::kRead},
    {"ip", [](const PlanRow& row) { return text::Ipv4Text(row.current.ipAddress); }, PlanColumnUse::kWrittenOnly},
    {"mask", [](const PlanRow& row) { return text::Ipv4Text(row.current.subnetMask); }, PlanColumnUse::kWrittenOnly},
    {"gateway", [](const PlanRow& row) { return text::Ipv4Text(row.current.gateway); }, PlanColumnUse::kWrittenOnly},
    {"dhcp", [](const PlanRow& row) { return std::string(DhcpText(row.current.dhcp)); }, PlanColumnUse::kWrittenOnly},
    {"planned_ip", [](const PlanRow& row) { return Planned(row, &NetworkSettings::ipAddress); },
     PlanColumnUse::kNeeded},
    {"planned_mask", [](const PlanRow& row) { return Planned(row, &NetworkSettings::subnetMask); },
     PlanColumnUse::kNeeded},
    {"planned_gateway", [](const PlanRow& row) { return Planned(row, &NetworkSettings::gateway); },
     PlanColumnUse::kNeeded},
    {"planned_dhcp", [](const PlanRow& row) { return std::string(DhcpText(row.planned.dhcp)); },
     PlanColumnUse::kNeeded},
};

}  // namespace

std::span<const PlanColumn> PlanColumns() { return kColumns; }

std::vector<std::string> PlanFields(const PlanRow& row, const std::optional<NetworkSettings>& current) {
    PlanRow shown = row;
    if (current) shown.current = *current;
    std::vector<std::string> fields;
    // The columns apply does not read are those of what the converter has now.
    for (const PlanColumn& column : kColumns)
        fields.push_back(current || column.use != PlanColumnUse::kWrittenOnly ? column.text(shown) : std::string());
    return fields;
}

std::string PlanText(const std::vector<PlanRow>& rows) {
    std::vector<std::string> names;
    for (const PlanColumn& column : kColumns) names.emplace_back(column.name);
    std::string text = text::CsvRecord(names);
    for (const PlanRow& row : rows) text += text::CsvRecord(PlanFields(row, row.current));
    return text;
}

}  // namespace tq7ctl
