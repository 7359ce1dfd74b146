#pragma once
// The configuration file: six lines, each a key, its value and a CR, in a fixed order; no LF, no
// header, nothing escaped. Files are written exactly so. Files people edit by hand are read as
// they mean them: a line may end in CR, CR LF or LF, a key may be written in any case and be
// followed by one space or more, and blanks at a value's end are not part of it.

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// Files are never longer than this; a longer one is read only this far.
inline constexpr std::size_t kLongestConfigFile = 1000;

// As the window shows them: the address fields' texts, the DHCP and speed lists' shown texts and
// the profile's file text.
struct ConfigFileValues {
    std::string ipAddress;
    std::string submask;
    std::string gateway;
    std::string dhcp;
    std::string speed;
    std::string profile;

    bool operator==(const ConfigFileValues&) const = default;
};

// A line that is not the one the file must have there.
struct ConfigFileFault {
    int line;                          // counted from 1
    std::string_view key;              // the key that line must carry, without its colon: "dhcp"
    std::optional<std::string> found;  // the line as it stands; nothing when the file ended before it
};

struct ConfigFileReading {
    ConfigFileValues values;  // those before a fault; empty from the fault on
    std::optional<ConfigFileFault> fault;
};

std::string ConfigFileText(const ConfigFileValues& values);

// The values in line order; a zero byte ends the text.
ConfigFileReading ReadConfigFile(std::string_view text);

}  // namespace settings
