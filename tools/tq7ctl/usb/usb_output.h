#pragma once
// How the usb commands print what they found: lines for people, JSON for scripts.

#include <array>
#include <string>
#include <string_view>

#include "settings/config_file_format.h"
#include "usb_console/converters.h"
#include "usb_console/settings_exchanges.h"

namespace tq7ctl {

// Entry text, tty, vendor:product in hex and serial number, tab-separated, without a line end.
std::string ConverterLine(const usbconsole::ConverterEntry& converter, std::string_view tty);
std::string ConverterJson(const usbconsole::ConverterEntry& converter, std::string_view tty);

// Which of the six settings no reply gave, in the configuration file's order.
using KeysNotRead = std::array<bool, 6>;
KeysNotRead NotReadIn(const usbconsole::ShownSettings& shown);

// The six "key: value" lines, keys as the configuration file has them, each with a line end; a
// setting not read shows "(not read)".
std::string SettingsLines(const settings::ConfigFileValues& values, const KeysNotRead& notRead = {});
// One object with the same six keys, with a line end; a setting not read is null.
std::string SettingsJson(const settings::ConfigFileValues& values, const KeysNotRead& notRead = {});

// The command as sent without its line feed, a tab, then "ok" or the converter's refusal; with a
// line end.
std::string SetOutcomeLine(const usbconsole::SetOutcome& outcome);

}  // namespace tq7ctl
