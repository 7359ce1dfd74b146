#pragma once
// tq7ctl's command line as data: its parser, each command's help and the shell completion are
// made from it.

#include <string>
#include <vector>

#include "tools/command_line/option_table.h"

namespace tq7ctl {

enum CommandId : int {
    kProgram,
    kHelp,
    kDiscover,
    kQuery,
    kSetNetwork,
    kDhcp,
    kReboot,
    kPlan,
    kApply,
    kUsb,
    kUsbList,
    kUsbShow,
    kUsbSet,
    kUsbSave,
    kUsbLoad,
    kUsbReport,
    kUsbRestart,
    kUsbProvision,
};

const cmdline::Program& Tq7ctlProgram();
const cmdline::Command& CommandWithId(CommandId id);

// The options, for the readers of their values.
namespace option {

extern const cmdline::Option kVersion;
// The LAN commands'.
extern const cmdline::Option kSeconds, kJson, kCsv, kWatch, kVerbose, kInterface, kLoopback, kPasswordStdin, kWait;
// The usb commands': reaching the console, and what usb set changes. The values that --baud,
// --mode, --dhcp, --speed and --profile take are their completion's words, in any case.
extern const cmdline::Option kUsbJson, kDevice, kBaud, kMode, kLogin, kUsbPasswordStdin, kUsbVerbose;
extern const cmdline::Option kIp, kMask, kGateway, kDhcp, kSpeed, kProfile, kRestart, kAll;
extern const cmdline::OptionGroup kUsbOptions;
// usb provision's: the connection options but --device, and what the run gives out.
extern const cmdline::Option kProvisionIpStart, kCount, kLog;
extern const cmdline::OptionGroup kProvisionOptions;

// What a configuration file writes for each --profile entry, by position: taken too, in any case.
// (The files of --dhcp and --speed hold their lists' texts.)
const std::vector<std::string>& ProfileFileTexts();

}  // namespace option

// The usb report names, in the dialog's order; each takes its completion's words, in any case.
extern const cmdline::Operand kReportNames;

}  // namespace tq7ctl
