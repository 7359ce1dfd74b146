#pragma once
// How the usb commands print what they found: lines for people, JSON for scripts.

#include <string>
#include <string_view>

#include "settings/config_file_format.h"
#include "usb_console/converters.h"
#include "usb_console/settings_exchanges.h"

namespace tq7ctl {

// Entry text, tty, vendor:product in hex and serial number, tab-separated, without a line end.
std::string ConverterLine(const ConverterEntry& converter, std::string_view tty);
std::string ConverterJson(const ConverterEntry& converter, std::string_view tty);

// The six "key: value" lines, keys as the configuration file has them, each with a line end.
std::string SettingsLines(const settings::ConfigFileValues& values);
// One object with the same six keys, with a line end.
std::string SettingsJson(const settings::ConfigFileValues& values);

// The command as sent without its line feed, a tab, then "ok" or the converter's refusal; with a
// line end.
std::string SetOutcomeLine(const SetOutcome& outcome);

}  // namespace tq7ctl
