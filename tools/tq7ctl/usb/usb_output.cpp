/*
 * Formats what the usb commands print. Each converter entry comes out as a tab-separated line or
 * as a JSON object, and each set outcome as one line. The six configuration-file values come out
 * as "key: value" lines or as one JSON object, with keys marked not read. Values held as Latin-1
 * are converted to UTF-8 first. Text bound for a terminal also passes through TerminalText, while
 * JSON gets the UTF-8 text itself. KeyedValues fixes the key order, and the KeysNotRead array is
 * indexed in that same order.
 */
#include "tools/tq7ctl/usb/usb_output.h"

#include <array>
#include <cstdio>
#include <utility>

#include "text/json.h"
#include "text/latin1.h"
#include "text/terminal_text.h"

namespace tq7ctl {
namespace {

// The upper 16 bits come before the colon and the lower 16 bits after it, each as four hex digits;
// 0x12345678 gives "1234:5678". The 10-byte buffer fits those nine characters plus the terminating
// null.
std::string DeviceId(std::uint32_t id) {
    std::array<char, 10> text{};
    std::snprintf(text.data(), text.size(), "%04x:%04x", id >> 16, id & 0xffff);
    return text.data();
}

// The six values under the configuration file's keys, in its order, Latin-1 as the file has them.
std::array<std::pair<std::string_view, std::string>, 6> KeyedValues(const settings::ConfigFileValues& values) {
    return {{{"ip", text::Latin1ToUtf8(values.ipAddress)},
             {"submask", text::Latin1ToUtf8(values.submask)},
             {"gateway", text::Latin1ToUtf8(values.gateway)},
             {"dhcp", text::Latin1ToUtf8(values.dhcp)},
             {"speed", text::Latin1ToUtf8(values.speed)},
             {"serial port profile", text::Latin1ToUtf8(values.profile)}}};
}

}  // namespace

std::string ConverterLine(const usbconsole::ConverterEntry& converter, std::string_view tty) {
    return text::TerminalText(converter.text) + '\t' + text::TerminalText(tty) + '\t' + DeviceId(converter.deviceId) +
           '\t' + text::TerminalText(converter.serialNumber);
}

std::string ConverterJson(const usbconsole::ConverterEntry& converter, std::string_view tty) {
    return text::JsonObject(text::JsonCharacters::kUtf8)
        .Text("entry", converter.text)
        .Text("tty", tty)
        .Text("id", DeviceId(converter.deviceId))
        .Text("serial", converter.serialNumber)
        .Close();
}

// The order must match KeyedValues: ip, submask, gateway, dhcp, speed, profile.
KeysNotRead NotReadIn(const usbconsole::ShownSettings& shown) {
    return {shown.ipAddress.notRead, shown.submask.notRead, shown.gateway.notRead,
            shown.dhcp.notRead,      shown.speed.notRead,   shown.profile.notRead};
}

std::string SettingsLines(const settings::ConfigFileValues& values, const KeysNotRead& notRead) {
    std::string lines;
    std::size_t at = 0;
    // `at` walks notRead in step with the six keys. With the default all-false array, every value
    // is printed.
    for (const auto& [key, value] : KeyedValues(values))
        lines.append(key).append(": ").append(notRead[at++] ? "(not read)" : text::TerminalText(value)) += '\n';
    return lines;
}

std::string SettingsJson(const settings::ConfigFileValues& values, const KeysNotRead& notRead) {
    text::JsonObject json(text::JsonCharacters::kUtf8);
    std::size_t at = 0;
    for (const auto& [key, value] : KeyedValues(values)) {
        // A key marked not read becomes JSON null, so a script can tell it apart from an empty
        // text.
        if (notRead[at++])
            json.Null(key);
        else
            json.Text(key, value);
    }
    return json.Close() + '\n';
}

// Only one trailing line feed is stripped from the sent line. errorState 0 prints "ok", 2 prints
// the refusal converted from Latin-1, and any other value prints the link-failure text.
std::string SetOutcomeLine(const usbconsole::SetOutcome& outcome) {
    std::string_view sent = outcome.line;
    if (sent.ends_with('\n')) sent.remove_suffix(1);
    const std::string answer = outcome.errorState == 0   ? std::string("ok")
                               : outcome.errorState == 2 ? text::TerminalText(text::Latin1ToUtf8(outcome.refusal))
                                                         : std::string("no answer: the link failed");
    return text::TerminalText(sent) + '\t' + answer + '\n';
}

}  // namespace tq7ctl
