/*
 * Builds a plan of converters from one discovery run's answers, judges planned addresses against
 * the LAN, and writes the plan as CSV text. PlanRows sorts the answers by MAC and keeps each
 * converter's first answer. When a start address is given, CountedAddresses lets each converter
 * keep an address it already holds in range, then gives the others free hosts counted up from the
 * start. SplitByCard and ClashesOnTheLan judge an address by the subnet of the card that heard a
 * converter, or, for one asked by address, by the subnet it reports itself. kColumns drives both
 * PlanFields and PlanText, so the header and every record keep one column order.
 */
#include "tools/tq7ctl/plan/plan.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <map>

#include "lan_list/reachability.h"
#include "settings/network_values.h"
#include "text/csv.h"
#include "text/ipv4.h"
#include "text/latin1.h"
#include "text/mac.h"

namespace tq7ctl {

// Any nonzero dhcpEnabled counts as DHCP on; the addresses are taken as reported, in network
// order.
NetworkSettings SettingsOf(const AddpDevice& device) {
    return {device.ipAddress, device.subnetMask, device.gateway, device.dhcpEnabled != 0};
}

namespace {

// Addresses are kept in network order; a less-than or greater-than between them only means
// something once they are in host order.
std::uint32_t HostOrder(std::uint32_t address) { return ntohl(address); }

// An address for each of `answers`, in their order: its own where that lies between the start and
// the end of the start's subnet and no one else keeps it, else the next free host counted up from
// the start. Nothing when they run past the subnet's last host.
std::optional<std::vector<std::uint32_t>> CountedAddresses(const std::vector<AddpDevice>& answers,
                                                           const PlanAddressing& addressing,
                                                           const AddressesInUse& inUse) {
    const std::uint32_t first = HostOrder(*addressing.ipStart);
    const std::uint32_t broadcast = first | ~HostOrder(addressing.subnetMask);
    // A converter's own address is kept only inside that range, when it is not the gateway, not
    // this computer's, and a host of the mask; the answered set is not consulted, since the
    // converter's own address is always among it.
    const auto keepable = [&](std::uint32_t address) {
        return HostOrder(address) >= first && HostOrder(address) < broadcast && address != addressing.gateway &&
               !inUse.thisComputer.contains(address) && settings::HostProblem(address, addressing.subnetMask).empty();
    };
    // 0 marks a converter that still needs a counted address.
    std::vector<std::uint32_t> counted(answers.size(), 0);
    std::set<std::uint32_t> taken = inUse.thisComputer;
    // Answers come in MAC order, so of two converters holding one address, the lower MAC keeps it;
    // the later insert fails and leaves its 0.
    for (std::size_t i = 0; i < answers.size(); ++i)
        if (keepable(answers[i].ipAddress) && taken.insert(answers[i].ipAddress).second)
            counted[i] = answers[i].ipAddress;
    // Added only after keeping: added before, every converter's own address would already be taken
    // and none could keep it. From here on, counting passes over every address any converter
    // answered with.
    taken.insert(inUse.answered.begin(), inUse.answered.end());
    for (std::uint32_t& address : counted) {
        if (address != 0) continue;
        // Example: A holds .50, B holds .5, C holds .50, start .10: A keeps .50, then B and C are
        // counted .10 and .11, if neither is the gateway or taken.
        const auto next = settings::NextHost(*addressing.ipStart, addressing.subnetMask, addressing.gateway, taken);
        // One converter left without an address fails the whole plan, not just its row.
        if (!next) return std::nullopt;
        address = *next;
        // Taken at once, so the next converter is counted past it.
        taken.insert(address);
    }
    return counted;
}

// A first octet of 127 on the receiving side means the converter answered from this computer
// itself, and counts as on every card.
bool HeardThroughLoopback(const AddpDevice& device) { return (HostOrder(device.localAddress) >> 24) == 127; }

// Whether the subnet of the card that heard `device` holds `address`.
bool CardHolds(const AddpDevice& device, std::uint32_t address) {
    const std::uint32_t mask = settings::PrefixMask(device.interfacePrefixLength);
    return (address & mask) == (device.localAddress & mask);
}

// Whether the subnet the converter reports holds `address`: one asked by address lives beyond a
// router, where no card of this computer bounds it.
bool OwnSubnetHolds(const AddpDevice& device, std::uint32_t address) {
    // A reported mask of 0 makes every address held.
    return (address & device.subnetMask) == (device.ipAddress & device.subnetMask);
}

}  // namespace

// Takes the answers by value, as it sorts them and drops repeated MACs.
std::optional<std::vector<PlanRow>> PlanRows(std::vector<AddpDevice> answers, const PlanAddressing& addressing,
                                             const AddressesInUse& inUse, std::string& error) {
    // to_array turns the MAC into a std::array, which compares with < and ==.
    const auto byMac = [](const AddpDevice& device) { return std::to_array(device.mac); };
    // A stable sort keeps each MAC's answers in the order they were heard, so unique keeps the
    // first of them.
    std::ranges::stable_sort(answers, {}, byMac);
    // The first answer of each converter; written out, as not every compiler takes ranges::unique.
    answers.erase(std::unique(answers.begin(), answers.end(),
                              [&](const AddpDevice& a, const AddpDevice& b) { return byMac(a) == byMac(b); }),
                  answers.end());

    // Filled only with a start address; indexed only then.
    std::vector<std::uint32_t> counted;
    if (addressing.ipStart) {
        const auto addresses = CountedAddresses(answers, addressing, inUse);
        if (!addresses) {
            // The count is of converters, after repeated answers are dropped.
            error = std::to_string(answers.size()) + " converters answered, more than the free addresses from " +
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
        // Planned starts as current: with neither start nor DHCP, the row plans no change.
        row.planned = row.current;
        row.interface = text::Latin1ToUtf8(lanlist::InterfaceText(device));
        if (addressing.ipStart) row.planned = {counted[i], addressing.subnetMask, addressing.gateway, false};
        // With DHCP only the flag changes; the current addresses stay in planned.
        if (addressing.dhcp) row.planned.dhcp = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

CardSplit SplitByCard(const std::vector<AddpDevice>& answers, std::uint32_t start) {
    CardSplit split;
    // Each answer goes to onCard when heard through loopback, or, when asked by address, when its
    // own subnet holds start, or else when the subnet of the card that heard it holds start; each
    // group keeps the answers' order.
    for (const AddpDevice& device : answers)
        (HeardThroughLoopback(device) ||
                 (device.askedAt != 0 ? OwnSubnetHolds(device, start) : CardHolds(device, start))
             ? split.onCard
             : split.elsewhere)
            .push_back(device);
    return split;
}

std::vector<PlanProblem> ClashesOnTheLan(const std::vector<PlanRow>& rows, const std::vector<AddpDevice>& answers,
                                         std::span<const std::uint32_t> ownAddresses) {
    // MACs in the plan; an answer whose MAC is here cannot clash with the plan as an outsider.
    std::set<Mac> planned;
    for (const PlanRow& row : rows) planned.insert(row.mac);
    std::map<std::uint32_t, Mac> outsideThePlan;
    std::map<Mac, std::vector<const AddpDevice*>> heard;
    for (const AddpDevice& device : answers) {
        const Mac mac = std::to_array(device.mac);
        if (!planned.contains(mac) && device.ipAddress != 0) outsideThePlan.emplace(device.ipAddress, mac);
        // Every answer of a MAC, one per card that heard it; pointers into `answers`, used only
        // while it lives.
        heard[mac].push_back(&device);
    }
    std::vector<PlanProblem> problems;
    for (const PlanRow& row : rows) {
        // A DHCP row plans no address, so none of the three checks apply to it.
        if (row.planned.dhcp) continue;
        const std::uint32_t address = row.planned.ipAddress;
        const std::string ip = text::Ipv4Text(address);
        // The checks are independent, so one row may get up to three problems.
        if (const auto other = outsideThePlan.find(address); other != outsideThePlan.end())
            problems.push_back({row.line, ip + " is the address of " + text::MacText(other->second) +
                                              ", which answered and is not in the plan"});
        if (std::ranges::find(ownAddresses, address) != ownAddresses.end())
            problems.push_back({row.line, ip + " is an address of this computer"});
        const auto cards = heard.find(row.mac);
        // A converter in the plan that did not answer in this run is not judged by subnet.
        if (cards == heard.end()) continue;
        // Reached when any one of the cards that heard it holds the address, not only the first.
        const bool reached = std::ranges::any_of(cards->second, [&](const AddpDevice* device) {
            // Beyond a router, where it was asked by address, no card's subnet bounds it.
            return HeardThroughLoopback(*device) || device->askedAt != 0 || CardHolds(*device, address);
        });
        if (!reached) {
            // The message names the first card that heard the converter.
            const AddpDevice& card = *cards->second.front();
            problems.push_back({row.line, ip + " is outside the subnet " +
                                              settings::SubnetText(card.localAddress,
                                                                   settings::PrefixMask(card.interfacePrefixLength)) +
                                              " of " + std::string(text::FieldText(card.interfaceName)) +
                                              ", which heard " + text::MacText(row.mac)});
        }
    }
    return problems;
}

std::string_view DhcpText(bool dhcp) { return dhcp ? "on" : "off"; }

namespace {

// A DHCP row's planned addresses would be no more than a guess at what the server gives.
std::string Planned(const PlanRow& row, std::uint32_t NetworkSettings::*address) {
    // `address` picks which planned field is written, through a pointer to member.
    return row.planned.dhcp ? std::string() : text::Ipv4Text(row.planned.*address);
}

// The order here is the order of the file's columns; `use` tells how the plan reader treats each.
constexpr PlanColumn kColumns[] = {
    {"mac", [](const PlanRow& row) { return text::MacText(row.mac); }, PlanColumnUse::kNeeded},
    {"name", [](const PlanRow& row) { return row.name; }, PlanColumnUse::kRead},
    {"ip", [](const PlanRow& row) { return text::Ipv4Text(row.current.ipAddress); }, PlanColumnUse::kNow},
    {"mask", [](const PlanRow& row) { return text::Ipv4Text(row.current.subnetMask); }, PlanColumnUse::kNow},
    {"gateway", [](const PlanRow& row) { return text::Ipv4Text(row.current.gateway); }, PlanColumnUse::kNow},
    {"dhcp", [](const PlanRow& row) { return std::string(DhcpText(row.current.dhcp)); }, PlanColumnUse::kNow},
    {"planned_ip", [](const PlanRow& row) { return Planned(row, &NetworkSettings::ipAddress); },
     PlanColumnUse::kNeeded},
    {"planned_mask", [](const PlanRow& row) { return Planned(row, &NetworkSettings::subnetMask); },
     PlanColumnUse::kNeeded},
    {"planned_gateway", [](const PlanRow& row) { return Planned(row, &NetworkSettings::gateway); },
     PlanColumnUse::kNeeded},
    {"planned_dhcp", [](const PlanRow& row) { return std::string(DhcpText(row.planned.dhcp)); },
     PlanColumnUse::kNeeded},
    {"interface", [](const PlanRow& row) { return row.interface; }, PlanColumnUse::kWrittenOnly},
};

}  // namespace

std::span<const PlanColumn> PlanColumns() { return kColumns; }

// Without current settings the kNow columns are written empty. Example: a row with no current
// settings gives empty ip, mask, gateway and dhcp, but still all planned_ fields.
std::vector<std::string> PlanFields(const PlanRow& row, const std::optional<NetworkSettings>& current) {
    PlanRow shown = row;
    if (current) shown.current = *current;
    std::vector<std::string> fields;
    for (const PlanColumn& column : kColumns)
        fields.push_back(current || column.use != PlanColumnUse::kNow ? column.text(shown) : std::string());
    return fields;
}

std::string PlanText(const std::vector<PlanRow>& rows) {
    std::vector<std::string> names;
    for (const PlanColumn& column : kColumns) names.emplace_back(column.name);
    std::string text = text::CsvRecord(names);
    // Passes each row's own current settings, so a written plan fills every column.
    for (const PlanRow& row : rows) text += text::CsvRecord(PlanFields(row, row.current));
    return text;
}

}  // namespace tq7ctl
