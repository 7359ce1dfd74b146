#pragma once
// The converter's diagnostic reports over the open link, as the device-information dialog lists
// them, one command each.

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ftdi.h"

namespace usbconsole {

struct ConsoleReport {
    std::string_view name;            // what tq7ctl calls it
    std::string_view command;         // what the console is sent, without its line feed
    std::chrono::milliseconds pause;  // the converter takes a while over some reports
};

// In the order of the dialog's buttons.
inline constexpr std::array<ConsoleReport, 5> kConsoleReports{{
    {"device", "display device", std::chrono::milliseconds(0)},
    {"ethernet", "show ethernet", std::chrono::milliseconds(0)},
    {"network", "show network", std::chrono::milliseconds(1200)},
    {"uptime", "display uptime", std::chrono::milliseconds(0)},
    {"permissions", "show permissions", std::chrono::milliseconds(1200)},
}};

struct ReportOutcome {
    bool failed = false;             // a driver failure, or "Error" anywhere in the reply, echo included
    std::vector<std::string> lines;  // as the dialog lists them (InfoReplyLines), Latin-1
};

// Sends the report's command to `device` byte by byte, waits its pause and reads one reply of up
// to 2000 bytes. No purge first: whatever still waits from earlier traffic becomes the start of
// the reply. Blocks up to about two and a quarter seconds.
ReportOutcome RunConsoleReport(platform::FtdiDriver& driver, platform::FtdiHandle device, const ConsoleReport& report);

}  // namespace usbconsole
