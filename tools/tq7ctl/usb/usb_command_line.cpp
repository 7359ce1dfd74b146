/*
 * Reads each usb command's options and operands into a UsbInvocation, returning the first error
 * message, or an empty string when all fit. ReadUsbOptions fills the fields every usb command
 * shares. The per-command readers add their operands and the checks that join several options.
 * Texts from a list are matched, ignoring ASCII case, against the words completion offers, so what
 * a user may type is what they are offered. An absent option leaves its field at the value
 * UsbInvocation starts with.
 */
#include "tools/tq7ctl/usb/usb_command_line.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "settings/window_fields.h"
#include "tools/tq7ctl/common/arguments.h"
#include "tools/tq7ctl/common/option_reading.h"

namespace tq7ctl {
namespace {

using cmdline::BadValue;
using cmdline::Quoted;

// Only ASCII letters are folded, byte by byte, and other bytes must match exactly. Strings of
// different lengths never match.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

// What a user types for an entry of a list: the text the window's list shows, in any case.
std::optional<int> PositionIgnoringCase(const std::vector<std::string>& texts, std::string_view text) {
    // The first match wins, and an empty list gives nothing.
    for (std::size_t position = 0; position < texts.size(); ++position)
        if (SameIgnoringCase(texts[position], text)) return static_cast<int>(position);
    return std::nullopt;
}

// Every text is quoted and comma-separated after "one of ". An empty list leaves just that prefix.
std::string OneOf(const std::vector<std::string>& texts) {
    std::string listed = "one of ";
    for (std::size_t i = 0; i < texts.size(); ++i) listed.append(i == 0 ? "" : ", ").append(Quoted(texts[i]));
    return listed;
}

// The option's value as a position in its list, which is what completion offers for it, or in
// `fileTexts`, the same list as a configuration file writes it.
template <typename Position>
std::string Choose(const cmdline::ParsedLine& line, const cmdline::Option& option, Position& into,
                   const std::vector<std::string>& fileTexts = {}) {
    const auto value = line.Value(option);
    // An absent option is no error and leaves `into` as it was.
    if (!value) return {};
    const std::vector<std::string>& texts = option.completion.words;
    auto position = PositionIgnoringCase(texts, *value);
    // Completion words are tried first, so a text in both lists gets its completion position. The
    // file texts are only a fallback and are not named in the error.
    if (!position) position = PositionIgnoringCase(fileTexts, *value);
    if (!position) return BadValue(option.name, *value, OneOf(texts));
    // `Position` is int for baud and mode and std::optional<int> for dhcp, speed and profile.
    // Either takes the index.
    into = *position;
    return {};
}

std::string ReadDevice(const cmdline::ParsedLine& line, std::optional<std::string>& into) {
    const auto value = line.Value(option::kDevice);
    // Only an empty --device is refused here. Whether it names an attached converter is known only
    // once the converters are listed.
    if (value && value->empty())
        return BadValue(option::kDevice.name, *value, "an entry text as usb list prints it, or a tty name");
    into = value;
    return {};
}

// The user name goes to the console as one line: a control character in it would end the line
// early or start another.
std::string ReadLogin(const cmdline::ParsedLine& line, std::string& into) {
    const auto value = line.Value(option::kLogin);
    if (!value) return {};
    // UTF-8 characters are counted by skipping continuation bytes (10xxxxxx). "é" is two bytes but
    // one character, so the limit applies to characters, not bytes.
    const auto characters = std::ranges::count_if(*value, [](char c) { return (c & 0xc0) != 0x80; });
    // Where char is signed, bytes above 0x7f are negative and fail c >= 0. So only ASCII controls
    // and DEL count as control characters.
    const bool control = std::ranges::any_of(*value, [](char c) { return c >= 0 && (c < 0x20 || c == 0x7f); });
    // An empty name counts zero characters and is refused.
    if (characters == 0 || characters > settings::kLongestLoginText || control)
        return BadValue(option::kLogin.name, *value,
                        "a user name of 1 to " + std::to_string(settings::kLongestLoginText) +
                            " characters, none of them a control character");
    into = *value;
    return {};
}

std::string ReadAddress(const cmdline::ParsedLine& line, const cmdline::Option& option,
                        std::optional<std::string>& into) {
    const auto value = line.Value(option);
    if (!value) return {};
    // The address is kept as the user typed it, not as ParseIpv4 reads it.
    if (!ParseIpv4(*value)) return BadValue(option.name, *value, kIpv4Expected);
    into = value;
    return {};
}

std::string ReadCount(const cmdline::ParsedLine& line, std::optional<int>& into) {
    const auto value = line.Value(option::kCount);
    if (!value) return {};
    // A failed parse leaves `count` empty as well as returning the error.
    into = ParsePositiveInt(*value);
    return into ? std::string() : BadValue(option::kCount.name, *value, "a whole number above 0");
}

std::string ReadLog(const cmdline::ParsedLine& line, std::optional<std::string>& into) {
    into = line.Value(option::kLog);
    // An absent --log stays empty, meaning no log. Only an empty path is refused.
    return into && into->empty() ? BadValue(option::kLog.name, *into, "a path") : std::string();
}

// `stream` is where "-" leads: "input" or "output".
std::string ReadFile(const std::vector<std::string>& operands, std::string_view stream, UsbInvocation& usb) {
    // front() is read without a size check, so the line's checked form must already supply one
    // operand.
    if (operands.front().empty()) return "bad FILE '': expected a path, or '-' for standard " + std::string(stream);
    usb.file = operands.front();
    return {};
}

std::string ReadReports(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    // The operands are report names, and --all names them all, so giving both is refused.
    if (line.Given(option::kAll) && !line.operands.empty()) return "usb report takes --all or report names, not both";
    const std::vector<std::string>& names = kReportNames.completion.words;
    for (const std::string& operand : line.operands) {
        const auto report = PositionIgnoringCase(names, operand);
        if (!report) return "unknown report " + Quoted(operand) + ": expected " + OneOf(names);
        // A repeated name is an error rather than a report run twice.
        if (std::ranges::find(usb.reports, *report) != usb.reports.end())
            return "report " + Quoted(operand) + " named twice";
        usb.reports.push_back(*report);
    }
    // With no names given, as with --all, every report runs in list order: three names give {0, 1,
    // 2}.
    if (usb.reports.empty())
        for (std::size_t report = 0; report < names.size(); ++report) usb.reports.push_back(static_cast<int>(report));
    return {};
}

// The file comes from standard input: the password cannot.
std::string CheckFileFromStdin(const UsbInvocation& usb, std::string_view name) {
    // Standard input cannot carry both the file and the password.
    if (usb.file == "-" && usb.passwordStdin)
        return std::string(name) +
               " - reads the file from standard input: the password must come from the terminal, "
               "without --password-stdin";
    return {};
}

// The first error of those read in order, or none.
std::string FirstError(std::initializer_list<std::string> errors) {
    // Every reader has already run by the time this is called, since the list is built first. Only
    // the message chosen is the first nonempty one.
    for (const std::string& error : errors)
        if (!error.empty()) return error;
    return {};
}

}  // namespace

std::string ReadUsbOptions(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    // These flags take no value and cannot fail.
    usb.json = line.Given(option::kUsbJson);
    usb.passwordStdin = line.Given(option::kUsbPasswordStdin);
    usb.verbose = line.Given(option::kUsbVerbose);
    usb.restart = line.Given(option::kRestart);
    // Braced-list elements are evaluated left to right. So when several options are bad, the error
    // reported is the one listed first here.
    return FirstError({
        ReadDevice(line, usb.device),
        Choose(line, option::kBaud, usb.baudPosition),
        Choose(line, option::kMode, usb.modePosition),
        ReadLogin(line, usb.login),
        ReadAddress(line, option::kIp, usb.ipAddress),
        ReadAddress(line, option::kMask, usb.submask),
        ReadAddress(line, option::kGateway, usb.gateway),
        Choose(line, option::kDhcp, usb.dhcp),
        Choose(line, option::kSpeed, usb.speed),
        Choose(line, option::kProfile, usb.profile, option::ProfileFileTexts()),
        ReadAddress(line, option::kProvisionIpStart, usb.ipStart),
        ReadCount(line, usb.count),
        ReadLog(line, usb.log),
    });
}

std::string ReadUsbSet(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    if (std::string error = ReadUsbOptions(line, usb); !error.empty()) return error;
    // The addresses are grouped because they share one DHCP rule below.
    const bool address = usb.ipAddress || usb.submask || usb.gateway;
    // Flags alone, such as --restart, are not enough. DHCP left unset here is checked against the
    // converter's own setting later, in Set.
    if (!address && !usb.dhcp && !usb.speed && !usb.profile)
        return std::string(line.command->path) +
               " needs something to set: --ip, --mask, --gateway, --dhcp, --speed or --profile";
    // The converter takes these only along with DHCP off; sent with it on they would be dropped.
    if (address && usb.dhcp == settings::kDhcpOn)
        return "--ip, --mask and --gateway go only with DHCP off, not with --dhcp on";
    return {};
}

std::string ReadUsbSave(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    // The operand is read even when an option failed, but the option's error comes first.
    return FirstError({ReadUsbOptions(line, usb), ReadFile(line.operands, "output", usb)});
}

std::string ReadUsbLoad(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    // The stdin check sees `file` and `passwordStdin` already filled, because the two readers
    // before it in the list run first.
    return FirstError({ReadUsbOptions(line, usb), ReadFile(line.operands, "input", usb),
                       CheckFileFromStdin(usb, line.command->path)});
}

std::string ReadUsbReport(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    return FirstError({ReadUsbOptions(line, usb), ReadReports(line, usb)});
}

std::string ReadUsbProvision(const cmdline::ParsedLine& line, UsbInvocation& usb) {
    // An error here returns before --ip-start is demanded, so the user sees the bad argument
    // first.
    if (std::string error = FirstError({ReadUsbOptions(line, usb), ReadFile(line.operands, "input", usb)});
        !error.empty())
        return error;
    // ReadUsbOptions accepts --ip-start for any command, but only provision requires it. --count
    // and --log stay optional.
    if (!usb.ipStart) return std::string(line.command->path) + " needs --ip-start: the address the first unit gets";
    return CheckFileFromStdin(usb, line.command->path);
}

}  // namespace tq7ctl
