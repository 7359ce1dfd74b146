#include "lan_list/list_fields.h"

#include "lan_list/reachability.h"
#include "text/ipv4.h"
#include "text/latin1.h"
#include "text/mac.h"
#include "text/model_name.h"

namespace lanlist {

namespace {

std::string Utf8(std::string_view latin1) { return text::Latin1ToUtf8(latin1); }

}  // namespace

std::string Remarks(const JudgedRow& row) {
    std::vector<std::string> sentences;
    if (row.silent) sentences.emplace_back("It has stopped answering.");
    if (row.whyUnreachable) sentences.push_back(*row.whyUnreachable);
    if (row.conflicts.Any()) sentences.push_back(ConflictText(row.device, row.conflicts));
    std::string text;
    for (const std::string& sentence : sentences) {
        if (!text.empty()) text += ' ';
        text += sentence;
    }
    return text;
}

std::string DhcpText(const AddpDevice& device) {
    if (!(device.present & AddpPresentDhcpEnabled)) return "N/A";
    return device.dhcpEnabled == 1 ? "Enabled" : "Disabled";
}

// The list's four columns first, as the window shows them, then the rest of the answer and the
// marks.
std::vector<std::string> FieldTitles() {
    return {"IP Address", "MAC Address", "Name",      "Converter",       "Interface",       "Subnet Mask",
            "Gateway",    "DNS Address", "DHCP Mode", "Firmware",        "RealPort Port",   "Domain",
            "Model Name", "State",       "Reachable", "Why Unreachable", "Same Address As", "Address Of This Computer",
            "Same MAC At"};
}

std::vector<std::string> FieldTexts(const JudgedRow& row) {
    const AddpDevice& device = row.device;
    const std::string model = Utf8(text::FieldText(device.modelName));
    return {text::Ipv4Text(device.ipAddress),
            text::MacText(device.mac),
            Utf8(text::FieldText(device.name)),
            Utf8(text::ShownModelName(text::FieldText(device.modelName))),
            InterfaceText(device),
            text::Ipv4Text(device.subnetMask),
            text::Ipv4Text(device.gateway),
            text::Ipv4Text(device.dnsAddress),
            DhcpText(device),
            Utf8(text::FieldText(device.firmware)),
            std::to_string(device.realPortPort),
            Utf8(text::FieldText(device.domain)),
            model,
            row.silent ? "silent" : "answering",
            row.whyUnreachable ? "no" : "yes",
            row.whyUnreachable.value_or(""),
            SameAddressText(row.conflicts),
            row.conflicts.thisComputer ? "yes" : "no",
            SameMacText(row.conflicts)};
}

}  // namespace lanlist
