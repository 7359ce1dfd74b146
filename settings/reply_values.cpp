/*
 * Pulls single values out of converter replies and turns the DHCP, speed and serial profile values
 * into list positions through the tables of value_tables.h. Each parser first cuts the reply at
 * its first zero byte, finds an anchor and reads up to the next CR. FindFrom passes kNotFound
 * along, so a missing keyword or separator ends in nothing instead of a search from the start of
 * the text.
 */
#include "settings/reply_values.h"

#include <algorithm>

#include "settings/bounded_text.h"
#include "settings/value_tables.h"

namespace settings {
namespace {

constexpr char kCr = '\r';

// The "set to" on the "Speed" line is followed by one more character before the speed.
constexpr std::size_t kSpeedValueOffset = 7;
// The port number's first space and the four after it pad the column before the profile.
constexpr std::size_t kProfileValueOffset = 5;

}  // namespace

std::string_view ExtractColonValue(std::string_view text, std::string_view keyword) {
    // An empty view both when the line is missing and when it carries no value.
    return ColonLineValue(text, keyword).value_or(std::string_view());
}

std::optional<std::string_view> ColonLineValue(std::string_view text, std::string_view keyword) {
    text = UpToZero(text);
    // The keyword's first occurrence anywhere in the reply decides which colon is used.
    const std::size_t colon = FindFrom(text, ":", text.find(keyword));
    const std::size_t cr = FindFrom(text, {&kCr, 1}, colon);
    if (cr == kNotFound) return std::nullopt;
    // For "dhcp: enabled\r" the line is " enabled", the value starts after its first space and
    // ends at the next, giving "enabled"; a line with no space after the colon gives an empty
    // value rather than nothing.
    const std::string_view line = Between(text, colon + 1, cr);
    const std::size_t space = line.find(' ');
    if (space == kNotFound) return std::string_view();
    const std::string_view rest = line.substr(space + 1);
    return rest.substr(0, rest.find(' '));
}

std::optional<int> ParseDhcp(std::string_view text) {
    const std::string_view value = ExtractColonValue(text, "dhcp");
    const auto found = std::find_if(kDhcpReadValues.begin(), kDhcpReadValues.end(),
                                    [&](const DhcpReadValue& read) { return read.value == value; });
    if (found == kDhcpReadValues.end()) return std::nullopt;
    return found->position;
}

std::optional<int> ParseEthernetSpeed(std::string_view text) {
    text = UpToZero(text);
    // The value starts seven characters after the start of "set to" and runs to the CR; if that
    // start is past the CR, Between gives an empty value.
    const std::size_t setTo = FindFrom(text, "set to", text.find("Speed"));
    const std::size_t cr = FindFrom(text, {&kCr, 1}, setTo);
    if (cr == kNotFound) return std::nullopt;
    std::string value(Between(text, setTo + kSpeedValueOffset, cr));
    // Spaces inside the value are dropped, so it is looked up without them.
    std::erase(value, ' ');
    return PositionOf(kEthernetSpeeds, &EthernetSpeedEntry::readKeyword, value);
}

std::optional<int> ParseSerialProfile(std::string_view text) {
    text = UpToZero(text);
    // The search anchors on the first '1' anywhere in the reply, then on the space after it; the
    // profile starts five characters past that space.
    const std::size_t space = FindFrom(text, " ", text.find('1'));
    const std::size_t cr = FindFrom(text, {&kCr, 1}, space);
    if (cr == kNotFound) return std::nullopt;
    return PositionOf(kSerialProfiles, &SerialProfileEntry::readKeyword,
                      Between(text, space + kProfileValueOffset, cr));
}

}  // namespace settings
