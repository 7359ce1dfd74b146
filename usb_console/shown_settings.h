#pragma once
// The converter's six settings as the Configuration via USB window shows them: three address
// fields and three lists. Both clients go through this one picture, so a setting is read, checked,
// applied and saved by the same rules whether the window or tq7ctl holds it.

#include <optional>
#include <string>
#include <string_view>

#include "settings/config_file_format.h"
#include "settings/value_tables.h"

namespace usbconsole {

struct ShownAddress {
    std::string text;           // dotted, as the field shows it; "" when blank
    bool partlyFilled = false;  // some of the four numbers are blank (only typing leaves that)
    bool notRead = false;       // no reply since the login gave it: blank, but not the converter's
};

struct ShownChoice {
    int position = settings::kNoPosition;  // the selected entry; kNoPosition for none
    std::string text;                      // what the list shows, UTF-8
    bool notRead = false;                  // no reply since the login gave it: nothing selected
};

struct ShownSettings {
    ShownAddress ipAddress, submask, gateway;
    ShownChoice dhcp, speed, profile;
};

// As a login finds the settings: none read yet, so none can be shown, sent or saved as the
// converter's until a reply gives it.
ShownSettings UnreadShownSettings();

// The list entry at `position` of its table, as the list shows it.
ShownChoice ChoiceOfDhcp(int position);
ShownChoice ChoiceOfSpeed(int position);
ShownChoice ChoiceOfProfile(int position);

// What an address field shows for `text`: four dotted numbers of 0 to 255, leading zeros
// dropped; any other text blanks it.
std::string ShownAddressText(std::string_view text);

// Where the settings go: to the converter, which takes the addresses only with DHCP Off and then
// needs an address and a mask, or into a file, which holds all six as they are.
enum class ShownUse { kSend, kSave };

// Why the settings cannot go as they stand (UTF-8), naming the first field that cannot and what it
// shows; nothing when they can. No setting may be one no reply gave, each list must have an entry
// selected, and each address field that goes must be blank or whole, or what is sent or saved would
// not be what is shown; a static address is never sent blank, nor with an address, mask or gateway
// the converter cannot work with.
std::optional<std::string> WhyNotAsShown(const ShownSettings& shown, ShownUse use);

// The configuration file's values for what is shown (the lists by their selected entries).
settings::ConfigFileValues FileValuesOf(const ShownSettings& shown);

// What loading a file shows: each list selects the entry whose file text or list text the value
// is, in any case, and a value that is none shows as the list's text with no entry selected; a
// value that is no whole address blanks its field. The file's text is Latin-1.
ShownSettings ShownFromFile(const settings::ConfigFileValues& values);

// Why a file cannot be loaded (UTF-8), naming its line and key: a line that is not the key the
// file must have there, an address value that is neither blank nor a dotted address, or a list
// value that stands for no entry of its list; loading it would send or save what the file does not
// say.
std::optional<std::string> WhyFileCannotBeShown(const settings::ConfigFileReading& reading);

}  // namespace usbconsole
