#include "tools/tq7ctl/usb_output.h"

#include <array>
#include <cstdio>
#include <utility>

#include "usb_console/text.h"

namespace tq7ctl {
namespace {

// The length of the UTF-8 character that starts at `at`, or 0 when the byte there starts none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Lead bytes 0xc0, 0xc1 and above 0xf4 give 0, as do continuation bytes 0x80 to 0xbf used as a
    // lead; 0xc3 0xa9 gives 2, a lone 0xa9 gives 0.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3
                                             : lead >= 0xf0 && lead < 0xf5   ? 4
                                                                             : 0;
    // A sequence cut off by the end of the text counts as stray, so a trailing 0xe2 gives 0 and
    // nothing past the end is read.
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
    return length;
}

std::string Escape(const char* format, unsigned value) {
    std::array<char, 8> escaped{};
    std::snprintf(escaped.data(), escaped.size(), format, value);
    return escaped.data();
}

// Each character of `text` as it is when it takes more than one byte, and otherwise as `escape`
// writes its byte (told whether the byte is a stray one, no part of any UTF-8 character).
template <typename EscapeCharacter>
std::string Rewritten(std::string_view text, EscapeCharacter escape) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        // Length 1 (ASCII) and 0 (stray) both go to escape one byte at a time, so each turn of the
        // loop moves on by at least one byte.
        if (length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        out += escape(static_cast<unsigned char>(text[at++]), length == 0);
    }
    return out;
}

std::string JsonText(std::string_view utf8) {
    return '"' +
           Rewritten(utf8,
                     [](unsigned char byte, bool stray) -> std::string {
                         if (stray || byte < 0x20 || byte == 0x7f) return Escape("\\u%04x", byte);
                         if (byte == '"' || byte == '\\') return std::string{'\\', static_cast<char>(byte)};
                         return std::string(1, static_cast<char>(byte));
                     }) +
           '"';
}

// The upper 16 bits, a colon, then the lower 16 bits, each as four hex digits: 0x12345678 gives
// "1234:5678".
std::string DeviceId(std::uint32_t id) { return Escape("%04x", id >> 16) + ':' + Escape("%04x", id & 0xffff); }

// The six values under the configuration file's keys, in its order, Latin-1 as the file has them.
std::array<std::pair<std::string_view, std::string>, 6> KeyedValues(const settings::ConfigFileValues& values) {
    return {{{"ip", Latin1ToUtf8(values.ipAddress)},
             {"submask", Latin1ToUtf8(values.submask)},
             {"gateway", Latin1ToUtf8(values.gateway)},
             {"dhcp", Latin1ToUtf8(values.dhcp)},
             {"speed", Latin1ToUtf8(values.speed)},
             {"serial port profile", Latin1ToUtf8(values.profile)}}};
}

}  // namespace

std::string Utf8PlainText(std::string_view text) {
    return Rewritten(text, [](unsigned char byte, bool stray) -> std::string {
        // A stray byte is taken as Latin-1, so 0xe9 becomes the two-byte UTF-8 for é; bytes
        // already valid UTF-8 pass unchanged.
        if (stray) return Latin1ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
        if (byte < 0x20 || byte == 0x7f) return Escape("\\x%02x", byte);
        // Doubling the backslash keeps a literal "\x" in the text apart from the escapes written
        // just above.
        if (byte == '\\') return "\\\\";
        return std::string(1, static_cast<char>(byte));
    });
}

std::string ConverterLine(const ConverterEntry& converter, std::string_view tty) {
    return Utf8PlainText(converter.text) + '\t' + Utf8PlainText(tty) + '\t' + DeviceId(converter.deviceId) + '\t' +
           Utf8PlainText(converter.serialNumber);
}

std::string ConverterJson(const ConverterEntry& converter, std::string_view tty) {
    return "{\"entry\":" + JsonText(converter.text) + ",\"tty\":" + JsonText(tty) + ",\"id\":\"" +
           DeviceId(converter.deviceId) + "\",\"serial\":" + JsonText(converter.serialNumber) + '}';
}

std::string SettingsLines(const settings::ConfigFileValues& values) {
    std::string lines;
    for (const auto& [key, value] : KeyedValues(values)) lines.append(key).append(": ").append(Utf8PlainText(value)) += '\n';
    return lines;
}

std::string SettingsJson(const settings::ConfigFileValues& values) {
    std::string json = "{";
    for (const auto& [key, value] : KeyedValues(values)) {
        // A comma goes before every pair but the first: the size is 1 only while json is still
        // "{".
        if (json.size() > 1) json += ',';
        json.append(JsonText(key)).append(":").append(JsonText(value));
    }
    return json + "}\n";
}

std::string SetOutcomeLine(const SetOutcome& outcome) {
    std::string_view sent = outcome.line;
    // Only one trailing line feed is dropped; any other control byte is escaped by Utf8PlainText,
    // a line feed as \x0a.
    if (sent.ends_with('\n')) sent.remove_suffix(1);
    // Error state 0 prints ok, 2 prints the converter's refusal converted from Latin-1, and any
    // other value the failed-link text.
    const std::string answer = outcome.errorState == 0   ? std::string("ok")
                               : outcome.errorState == 2 ? Utf8PlainText(Latin1ToUtf8(outcome.refusal))
                                                         : std::string("no answer: the link failed");
    return Utf8PlainText(sent) + '\t' + answer + '\n';
}

}  // namespace tq7ctl
