/*
 * Runs one diagnostic report straight on a driver and a handle, outside any UsbLink. The command
 * and a line feed go out byte by byte, and the reply lands in a local 2000-byte buffer. Its text,
 * up to the first NUL, is then split into lines by InfoReplyLines.
 */
#include "usb_console/reports.h"

#include <algorithm>

#include "platform/time.h"
#include "usb_console/info_lines.h"
#include "usb_console/io.h"

namespace usbconsole {

namespace {

constexpr std::size_t kReplySize = 2000;

}  // namespace

ReportOutcome RunConsoleReport(platform::FtdiDriver& driver, platform::FtdiHandle device, const ConsoleReport& report) {
    std::array<char, kReplySize> buffer;
    buffer.fill(' ');
    platform::FtdiStatus status = platform::FtdiStatus::kOk;
    if (!platform::IsOk(WriteByteByByte(driver, device, std::string(report.command) + '\n', status))) return {true, {}};
    if (report.pause.count() > 0) platform::SleepFor(report.pause);
    std::uint32_t got = 0;
    status = driver.Read(device, std::span(buffer.data(), buffer.size()), got);
    // Bounded by got, because a full buffer holds no NUL of its own to stop at.
    const std::string_view received(buffer.data(), std::min<std::size_t>(got, buffer.size()));
    const std::string_view reply = received.substr(0, received.find('\0'));
    // Case-sensitive, and an "Error" inside the echo counts too.
    if (!platform::IsOk(status) || reply.find("Error") != std::string_view::npos) return {true, {}};
    return {false, InfoReplyLines(reply)};
}

}  // namespace usbconsole
