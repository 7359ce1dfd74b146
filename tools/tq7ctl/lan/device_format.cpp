#include "tools/tq7ctl/lan/device_format.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lan_list/reachability.h"
#include "text/ipv4.h"
#include "text/json.h"
#include "text/latin1.h"
#include "text/mac.h"
#include "text/model_name.h"
#include "text/terminal_text.h"

namespace tq7ctl {
namespace {

std::string HexText(const std::uint8_t* bytes, std::size_t count) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0f];
    }
    return out;
}

}  // namespace

std::string JsonString(std::string_view text) {
    return text::JsonString(text::Latin1ToUtf8(text), text::JsonCharacters::kAscii);
}

std::string PlainText(std::string_view text) { return text::TerminalText(text::Latin1ToUtf8(text)); }

std::string DeviceLine(const lanlist::JudgedRow& row) {
    const AddpDevice& device = row.device;
    return text::Ipv4Text(device.ipAddress) + '\t' + text::MacText(device.mac) + '\t' +
           PlainText(text::FieldText(device.name)) + '\t' +
           PlainText(text::ShownModelName(text::FieldText(device.modelName))) + '\t' +
           text::TerminalText(lanlist::InterfaceText(device)) + '\t' + text::TerminalText(lanlist::Remarks(row));
}

text::JsonObject DeviceJsonObject(const lanlist::JudgedRow& row) {
    const AddpDevice& device = row.device;
    const auto latin1 = [](std::string_view field) { return text::Latin1ToUtf8(field); };
    text::JsonObject json(text::JsonCharacters::kAscii);
    std::vector<std::string> conflicts;
    for (const lanlist::Mac& mac : row.conflicts.sameAddress) conflicts.push_back(text::MacText(mac));
    json.Text("localAddress", text::Ipv4Text(device.localAddress))
        .Object("interface", text::JsonObject(text::JsonCharacters::kAscii)
                                 .Text("name", text::FieldText(device.interfaceName))
                                 .Text("address", text::Ipv4Text(device.localAddress))
                                 .Number("prefixLength", device.interfacePrefixLength));
    if (device.askedAt != 0)
        json.Text("askedAt", text::Ipv4Text(device.askedAt));
    else
        json.Null("askedAt");
    json.Number("present", device.present)
        .Text("mac", text::MacText(device.mac))
        .Text("ipAddress", text::Ipv4Text(device.ipAddress))
        .Text("subnetMask", text::Ipv4Text(device.subnetMask))
        .Text("gateway", text::Ipv4Text(device.gateway))
        .Text("dnsAddress", text::Ipv4Text(device.dnsAddress))
        .Number("dhcpEnabled", device.dhcpEnabled)
        .Number("realPortPort", device.realPortPort)
        .Text("name", latin1(text::FieldText(device.name)))
        .Text("domain", latin1(text::FieldText(device.domain)))
        .Number("hardwareType", device.hardwareType)
        .Number("hardwareRevision", device.hardwareRevision)
        .Text("firmware", latin1(text::FieldText(device.firmware)))
        .Text("modelName", latin1(text::FieldText(device.modelName)))
        .Number("portCount", device.portCount)
        .Number("advisory", device.advisory)
        .Number("extPresent", device.extPresent)
        .Number("ext224Length", device.ext224Length)
        .Text("ext224", HexText(device.ext224, std::min<std::size_t>(device.ext224Length, sizeof device.ext224)))
        .Number("ext225", device.ext225)
        .Number("ext227", device.ext227)
        .Number("ext228", device.ext228)
        .Number("ext229Length", device.ext229Length)
        .Text("ext229", HexText(device.ext229, std::min<std::size_t>(device.ext229Length, sizeof device.ext229)))
        .Number("ext230", device.ext230)
        .Bool("reachable", !row.whyUnreachable);
    if (row.whyUnreachable) json.Text("unreachableReason", *row.whyUnreachable);
    json.TextList("conflicts", conflicts)
        .Number("moreConflicts", row.conflicts.moreSameAddress)
        .Bool("conflictsWithThisComputer", row.conflicts.thisComputer);
    return json;
}

std::string DeviceJson(const lanlist::JudgedRow& row) { return DeviceJsonObject(row).Close(); }

}  // namespace tq7ctl
