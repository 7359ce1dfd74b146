#include "usb_console/exchanges.h"
#include "usb_console/io.h"
#include "usb_console/link.h"

namespace {

constexpr int kTries = 6;
constexpr std::string_view kLogoutLine("exit\0\r", 6);

bool TryLogout(ConsoleEvents& events) {
    const bool sent = UsbWriteLine(kLogoutLine);
    events.Log("exit");
    if (!sent || !UsbReadReply()) return false;
    events.Log(UsbReplyText());
    return !UsbReplyText().starts_with("login");
}

}  // namespace

LogoutResult ConsoleLogout(ConsoleEvents& events, LogoutCaller caller) {
    events.ClearLog();
    if (!platform::IsOk(g_usbLink.lastStatus)) return LogoutResult::kUndecided;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!TryLogout(events)) continue;
        events.Show(ConsoleView::kLoggedOut);
        if (caller == LogoutCaller::kDisconnect) UsbClose();
        return LogoutResult::kLoggedOut;
    }
    if (platform::IsOk(g_usbLink.lastStatus)) return LogoutResult::kUndecided;
    events.Show(ConsoleView::kLoggedOut);
    UsbClose();
    ReportConnectionError(events);
    return LogoutResult::kFailed;
}
