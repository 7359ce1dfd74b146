/*
 * Logs out by sending "exit" with a NUL and carriage return, up to six times, and judges each try
 * by whether the reply begins with "login". ConsoleLogout owns the visible outcome and the closing
 * of the link, while ConsoleLeave makes the same tries silently. Both send nothing when the last
 * driver call had failed.
 */
#include "usb_console/exchanges.h"
#include "usb_console/io.h"
#include "usb_console/link.h"

namespace usbconsole {

namespace {

constexpr int kTries = 6;
constexpr std::string_view kLogoutLine("exit\0\r", 6);

bool TryLogout(UsbLink& link, ConsoleEvents& events) {
    const bool sent = UsbWriteLine(link, kLogoutLine);
    events.Log("exit");
    if (!sent || !UsbReadReply(link)) return false;
    events.Log(UsbReplyText(link));
    // Any reply that does not begin with "login" counts as logged out, an empty one included.
    return !UsbReplyText(link).starts_with("login");
}

}  // namespace

bool ConsoleLeave(UsbLink& link, ConsoleEvents& events) {
    if (!UsbIsOpen(link) || !platform::IsOk(link.lastStatus)) return false;
    for (int attempt = 0; attempt < kTries; ++attempt)
        if (TryLogout(link, events)) return true;
    return false;
}

LogoutResult ConsoleLogout(UsbLink& link, ConsoleEvents& events, LogoutCaller caller) {
    events.ClearLog();
    if (!platform::IsOk(link.lastStatus)) return LogoutResult::kUndecided;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!TryLogout(link, events)) continue;
        events.Show(ConsoleView::kLoggedOut);
        if (caller == LogoutCaller::kDisconnect) UsbClose(link);
        return LogoutResult::kLoggedOut;
    }
    // Only a driver failure on the last try goes on from here; when that try's driver calls
    // succeeded but the reply began with "login", nothing changes.
    if (platform::IsOk(link.lastStatus)) return LogoutResult::kUndecided;
    events.Show(ConsoleView::kLoggedOut);
    UsbClose(link);
    ReportConnectionError(link, events);
    return LogoutResult::kFailed;
}

}  // namespace usbconsole
