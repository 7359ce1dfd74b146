#pragma once
// The usb commands' options, for their table entries and the readers of their values.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/common/address_options.h"

namespace tq7ctl {

namespace option {

// Reaching the console, and what usb set changes. The values that --baud, --mode, --dhcp, --speed
// and --profile take are their completion's words, in any case.
extern const cmdline::Option kUsbJson, kDevice, kBaud, kMode, kLogin, kUsbPasswordStdin, kUsbVerbose;
extern const cmdline::Option kIp, kDhcp, kSpeed, kProfile, kRestart, kAll;
extern const cmdline::OptionGroup kUsbOptions;
// usb provision's: the connection options but --device, and what the run gives out.
extern const cmdline::Option kProvisionIpStart, kCount, kLog;
extern const cmdline::OptionGroup kProvisionOptions;

// What a configuration file writes for each --profile entry, by position: taken too, in any case.
// (The files of --dhcp and --speed hold their lists' texts.)
const std::vector<std::string>& ProfileFileTexts();

}  // namespace option

// The usb commands' reports, in the dialog's order: names as given on the command line.
inline constexpr std::array<std::string_view, 5> kUsbReportNames{"device", "ethernet", "network", "uptime",
                                                                 "permissions"};

// The usb report names, in the dialog's order; each takes its completion's words, in any case.
extern const cmdline::Operand kReportNames;

}  // namespace tq7ctl
