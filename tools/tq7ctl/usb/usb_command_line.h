#pragma once
// The usb commands' arguments: which command, which converter, how to reach its console and what
// to do there, checked before the link is opened.

#include <optional>
#include <string>
#include <vector>

#include "settings/value_tables.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/usb/usb_options.h"

namespace tq7ctl {

struct UsbInvocation {
    bool json = false;                                      // list, show
    std::optional<std::string> device;                      // --device, as given
    int baudPosition = settings::kDefaultBaudRatePosition;  // index in settings::kBaudRates
    int modePosition = settings::kDefaultLineModePosition;  // index in settings::kLineModes
    std::string login = "root";
    bool passwordStdin = false;
    bool verbose = false;  // the exchange log on standard error
    // set: what was given, nothing else
    std::optional<std::string> ipAddress, submask, gateway;  // checked with ParseIpv4, kept as given
    std::optional<int> dhcp, speed, profile;  // indices in kDhcpModes / kEthernetSpeeds / kSerialProfiles
    std::string file;                         // save, load, provision: a path, or "-"
    bool restart = false;                     // set, load: restart in the same login once all went
    std::vector<int> reports;                 // report: indices into kUsbReportNames, every one when none named
    // provision: the first address to give, checked with ParseIpv4; how many units to do well
    // (none: until stopped); the log of units done, none for no log
    std::optional<std::string> ipStart;
    std::optional<int> count;
    std::optional<std::string> log;

    friend bool operator==(const UsbInvocation&, const UsbInvocation&) = default;
};

// Each usb command's options and operands, read from a line whose form is checked; an error
// message naming the bad argument when one does not fit. List, show and restart take the options
// every usb command shares, and nothing of their own.
std::string ReadUsbOptions(const cmdline::ParsedLine& line, UsbInvocation& usb);
std::string ReadUsbSet(const cmdline::ParsedLine& line, UsbInvocation& usb);
std::string ReadUsbSave(const cmdline::ParsedLine& line, UsbInvocation& usb);
std::string ReadUsbLoad(const cmdline::ParsedLine& line, UsbInvocation& usb);
std::string ReadUsbReport(const cmdline::ParsedLine& line, UsbInvocation& usb);
std::string ReadUsbProvision(const cmdline::ParsedLine& line, UsbInvocation& usb);

}  // namespace tq7ctl
