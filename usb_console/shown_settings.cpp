#include "usb_console/shown_settings.h"

#include <cctype>

#include "settings/network_values.h"
#include "settings/window_fields.h"
#include "text/ipv4.h"
#include "text/latin1.h"

namespace usbconsole {

namespace {

using settings::ColumnAt;
using settings::FieldLabel;
using settings::PositionOf;
using settings::SettingField;

// The message for a setting still marked notRead, as UnreadShownSettings leaves all six.
std::string NotRead(SettingField which) {
    return std::string(FieldLabel(which)) +
           ": the converter's replies did not give it, so it would not be the converter's own. Give a value "
           "for it.";
}

// A notRead field is refused before its text is looked at; a blank or whole field passes, and only
// a partly filled one is refused, quoted as it shows.
std::optional<std::string> CheckAddress(const ShownAddress& field, SettingField which) {
    if (field.notRead) return NotRead(which);
    if (!field.partlyFilled) return std::nullopt;
    return std::string(FieldLabel(which)) + ": \"" + field.text +
           "\" is not a whole address. Fill in all four numbers, or clear the field.";
}

// Only blankness is judged here, because WhyNotAsShown has already run CheckAddress, so the text
// is blank or whole.
std::optional<std::string> CheckStaticAddress(const ShownAddress& field, SettingField which) {
    if (!field.text.empty()) return std::nullopt;
    return std::string(FieldLabel(which)) +
           ": blank, but with DHCP Off the converter has no other address to use. Fill it in.";
}

// Any position below zero counts as no entry chosen, and the message quotes whatever text the list
// shows instead.
std::optional<std::string> CheckList(const ShownChoice& list, SettingField which) {
    if (list.notRead) return NotRead(which);
    if (list.position >= 0) return std::nullopt;
    return std::string(FieldLabel(which)) + ": no entry of the list is chosen; the field shows \"" + list.text +
           "\". Choose an entry from the list.";
}

// The whole addresses a converter with DHCP Off would take, judged by the rule every road shares; a
// blank gateway is "no gateway".
std::optional<std::string> CheckStaticNetwork(const ShownSettings& shown) {
    // A text that does not parse, blank included, goes to the rule as 0.
    const auto address = [](const ShownAddress& field) {
        return text::ParseIpv4(field.text, text::LeadingZeros::kDropped).value_or(0);
    };
    std::string problem =
        settings::StaticNetworkProblem(address(shown.ipAddress), address(shown.submask), address(shown.gateway));
    if (problem.empty()) return std::nullopt;
    // The rule's text gets a capital first letter and a closing full stop so it reads like the
    // other messages. The empty check above keeps problem[0] in range.
    problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
    return problem + ".";
}

// A found position selects that table entry with the list's own text. Otherwise the file's Latin-1
// value is shown as UTF-8 with kNoPosition.
ShownChoice Loaded(std::optional<int> position, std::string_view text, ShownChoice (*choiceAt)(int)) {
    if (position) return choiceAt(*position);
    return {settings::kNoPosition, text::Latin1ToUtf8(text)};
}

}  // namespace

// The text comes from the table's text column at `position`, so the choice carries what the list
// shows there.
ShownChoice ChoiceOfDhcp(int position) {
    return {position, std::string(ColumnAt(settings::kDhcpModes, &settings::DhcpEntry::text, position))};
}

ShownChoice ChoiceOfSpeed(int position) {
    return {position, std::string(ColumnAt(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::text, position))};
}

ShownChoice ChoiceOfProfile(int position) {
    return {position, std::string(ColumnAt(settings::kSerialProfiles, &settings::SerialProfileEntry::text, position))};
}

// The three addresses share one notRead value and the three lists another, in ShownSettings' field
// order.
ShownSettings UnreadShownSettings() {
    const ShownAddress address{.notRead = true};
    const ShownChoice choice{.notRead = true};
    return {address, address, address, choice, choice, choice};
}

std::string ShownAddressText(std::string_view text) {
    const auto address = text::ParseIpv4(text, text::LeadingZeros::kDropped);
    return address ? text::Ipv4Text(*address) : std::string();
}

// For kSave every address is checked; for kSend the addresses are checked only with DHCP Off. So a
// partly filled gateway passes a send with DHCP on, since no address goes.
std::optional<std::string> WhyNotAsShown(const ShownSettings& shown, ShownUse use) {
    const bool staticAddress = shown.dhcp.position == settings::kDhcpOff;
    if (use == ShownUse::kSave || staticAddress) {
        if (auto why = CheckAddress(shown.ipAddress, SettingField::kIpAddress)) return why;
        if (auto why = CheckAddress(shown.submask, SettingField::kSubmask)) return why;
        if (auto why = CheckAddress(shown.gateway, SettingField::kGateway)) return why;
    }
    // After the checks above, each text is blank or whole; the gateway alone may stay blank.
    if (use == ShownUse::kSend && staticAddress) {
        if (auto why = CheckStaticAddress(shown.ipAddress, SettingField::kIpAddress)) return why;
        if (auto why = CheckStaticAddress(shown.submask, SettingField::kSubmask)) return why;
        if (auto why = CheckStaticNetwork(shown)) return why;
    }
    // The lists come after the addresses in either use, so an address problem is reported first.
    if (auto why = CheckList(shown.dhcp, SettingField::kDhcp)) return why;
    if (auto why = CheckList(shown.speed, SettingField::kSpeed)) return why;
    return CheckList(shown.profile, SettingField::kProfile);
}

// Addresses go as their shown text. DHCP goes by its list text, and speed and profile by their
// file-text column.
settings::ConfigFileValues FileValuesOf(const ShownSettings& shown) {
    return {
        .ipAddress = shown.ipAddress.text,
        .submask = shown.submask.text,
        .gateway = shown.gateway.text,
        .dhcp = std::string(ColumnAt(settings::kDhcpModes, &settings::DhcpEntry::text, shown.dhcp.position)),
        .speed = std::string(
            ColumnAt(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::fileText, shown.speed.position)),
        .profile = std::string(
            ColumnAt(settings::kSerialProfiles, &settings::SerialProfileEntry::fileText, shown.profile.position)),
    };
}

namespace {

// The list position a file's value stands for: the entry whose file text or list text it is, in
// any case.
template <typename Table, typename Entry>
std::optional<int> FilePosition(const Table& table, std::string_view Entry::*fileText, std::string_view value) {
    // The file text is tried first, then the list text, both ignoring case.
    if (auto position = settings::PositionOfAnyCase(table, fileText, value)) return position;
    return settings::PositionOfAnyCase(table, &Entry::text, value);
}

// DHCP passes its text column as the file column, so both lookups search the list texts.
std::optional<int> FileDhcp(std::string_view value) {
    return FilePosition(settings::kDhcpModes, &settings::DhcpEntry::text, value);
}
std::optional<int> FileSpeed(std::string_view value) {
    return FilePosition(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::fileText, value);
}
std::optional<int> FileProfile(std::string_view value) {
    return FilePosition(settings::kSerialProfiles, &settings::SerialProfileEntry::fileText, value);
}

// Joins the column of every entry with ", ", so three entries give "a, b, c".
template <typename Table, typename Entry>
std::string FileTexts(const Table& table, std::string_view Entry::*fileText) {
    std::string texts;
    for (const Entry& entry : table) texts += (texts.empty() ? "" : ", ") + std::string(entry.*fileText);
    return texts;
}

std::string LineAndKey(int line, std::string_view key) {
    return "line " + std::to_string(line) + " (" + std::string(key) + ")";
}

}  // namespace

// The address fields get normalized text and partlyFilled and notRead stay false, so a loaded file
// counts as read.
ShownSettings ShownFromFile(const settings::ConfigFileValues& values) {
    ShownSettings shown;
    shown.ipAddress.text = ShownAddressText(values.ipAddress);
    shown.submask.text = ShownAddressText(values.submask);
    shown.gateway.text = ShownAddressText(values.gateway);
    shown.dhcp = Loaded(FileDhcp(values.dhcp), values.dhcp, ChoiceOfDhcp);
    shown.speed = Loaded(FileSpeed(values.speed), values.speed, ChoiceOfSpeed);
    shown.profile = Loaded(FileProfile(values.profile), values.profile, ChoiceOfProfile);
    return shown;
}

// A fault in the reading is reported before any value is judged. An empty `found` means the file
// ended before the key's line.
std::optional<std::string> WhyFileCannotBeShown(const settings::ConfigFileReading& reading) {
    if (const auto& fault = reading.fault) {
        const std::string expected =
            "the " + std::string(fault->key) + " line (\"" + std::string(fault->key) + ":\", a space and the value)";
        if (!fault->found)
            return "line " + std::to_string(fault->line) + ": the file ends where " + expected + " belongs";
        return "line " + std::to_string(fault->line) + ": \"" + text::Latin1ToUtf8(*fault->found) + "\" is not " +
               expected;
    }
    // The lines are checked in file order, so the first bad line is the one named.
    const settings::ConfigFileValues& values = reading.values;
    struct AddressLine {
        int number;
        std::string_view key;
        const std::string& value;
    };
    // A blank value is allowed; a value that does not reformat to an address is refused.
    for (const AddressLine& line : {AddressLine{1, "ip", values.ipAddress}, AddressLine{2, "submask", values.submask},
                                    AddressLine{3, "gateway", values.gateway}})
        if (!line.value.empty() && ShownAddressText(line.value).empty())
            return LineAndKey(line.number, line.key) + ": \"" + text::Latin1ToUtf8(line.value) +
                   "\" is not a dotted address";
    // The accepted texts listed are the list texts for DHCP and the file texts for speed and
    // profile.
    struct ListLine {
        int number;
        std::string_view key;
        const std::string& value;
        std::optional<int> position;
        std::string texts;
    };
    // Positions are found as ShownFromFile finds them, so a file that passes here loads with every
    // list selected.
    for (const ListLine& line :
         {ListLine{4, "dhcp", values.dhcp, FileDhcp(values.dhcp),
                   FileTexts(settings::kDhcpModes, &settings::DhcpEntry::text)},
          ListLine{5, "speed", values.speed, FileSpeed(values.speed),
                   FileTexts(settings::kEthernetSpeeds, &settings::EthernetSpeedEntry::fileText)},
          ListLine{6, "serial port profile", values.profile, FileProfile(values.profile),
                   FileTexts(settings::kSerialProfiles, &settings::SerialProfileEntry::fileText)}})
        if (!line.position)
            return LineAndKey(line.number, line.key) + ": \"" + text::Latin1ToUtf8(line.value) + "\" is none of " +
                   line.texts;
    return std::nullopt;
}

}  // namespace usbconsole
