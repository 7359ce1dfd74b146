/*
 * Turns one applied row and its result into output text. ResultLine joins the row's fields with
 * tabs for reading, and ResultJson builds an ASCII JSON object through text::JsonObject. Both use
 * SettingsText and StatusName, so the status words and settings text are the same in the two
 * forms. The local Settings helper writes a set of settings under a key prefix: one key per
 * address, then a DHCP flag.
 */
#include "tools/tq7ctl/plan/apply_output.h"

#include "text/ipv4.h"
#include "text/json.h"
#include "text/mac.h"
#include "text/terminal_text.h"

namespace tq7ctl {
namespace {

// Addresses under "<prefix>Ip", "<prefix>Mask" and "<prefix>Gateway", DHCP as 0 or 1 under
// "<prefix>Dhcp"; null when there are none. A plan for DHCP plans no addresses.
enum class WithDhcp { kAddresses, kNoAddresses };
void Settings(text::JsonObject& json, const std::string& prefix, const std::optional<NetworkSettings>& settings,
              WithDhcp withDhcp) {
    const std::pair<const char*, std::uint32_t NetworkSettings::*> addresses[] = {
        {"Ip", &NetworkSettings::ipAddress},
        {"Mask", &NetworkSettings::subnetMask},
        {"Gateway", &NetworkSettings::gateway}};
    for (const auto& [name, address] : addresses) {
        if (settings && (!settings->dhcp || withDhcp == WithDhcp::kAddresses)) {
            json.Text(prefix + name, text::Ipv4Text((*settings).*address));
        } else {
            json.Null(prefix + name);
        }
    }
    if (settings) {
        json.Number(prefix + "Dhcp", settings->dhcp ? 1 : 0);
    } else {
        json.Null(prefix + "Dhcp");
    }
}

}  // namespace

std::string ResultLine(const PlanRow& row, const RowResult& result) {
    // The name and detail pass through TerminalText because this line goes to a terminal. The JSON
    // form writes them as they are.
    return std::to_string(row.line) + '\t' + text::MacText(row.mac) + '\t' + text::TerminalText(row.name) + '\t' +
           SettingsText(row.planned) + '\t' + std::string(StatusName(result.status)) + '\t' +
           text::TerminalText(result.detail);
}

std::string ResultJson(const PlanRow& row, const RowResult& result) {
    text::JsonObject json(text::JsonCharacters::kAscii);
    json.Number("line", row.line).Text("mac", text::MacText(row.mac)).Text("name", row.name);
    Settings(json, "planned", row.planned, WithDhcp::kNoAddresses);
    json.Text("status", StatusName(result.status)).Text("detail", result.detail);
    Settings(json, "reported", result.reported, WithDhcp::kAddresses);
    return json.Close();
}

}  // namespace tq7ctl
