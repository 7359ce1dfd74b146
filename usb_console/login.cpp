#include <chrono>
#include <string>

#include "platform/time.h"
#include "usb_console/exchanges.h"
#include "usb_console/io.h"
#include "usb_console/link.h"
#include "usb_console/string_ids.h"

namespace {

constexpr int kTries = 6;
constexpr std::uint32_t kTimeoutMs = 1000;
constexpr auto kPauseBeforeTry = std::chrono::milliseconds(100);

constexpr std::string_view kWakeUp("\0\r", 2);
constexpr std::string_view kPrompt = "#>";
constexpr std::string_view kLoginIncorrect = "Login incorrect";
// A shorter answer to the password cannot be the console's welcome.
constexpr std::uint32_t kShortestWelcome = 5;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The user name goes with a NUL before its carriage return, as the wake-up line does (the two
// share their ending); the password without one.
bool TryLogin(ConsoleEvents& events, std::string_view login, std::string_view password) {
    platform::SleepFor(kPauseBeforeTry);
    ClearReceiveBuffer();
    std::string loginLine(login);
    loginLine.append(kWakeUp);
    bool sent = UsbWriteLine(loginLine);
    events.Log(login);
    if (!sent || !UsbReadReply()) return false;
    // Still at the prompt: the console did not take the line as a user name.
    const bool answeredWithPrompt = UsbReplyText().starts_with(kPrompt);
    events.Log(UsbReplyText());

    ClearReceiveBuffer();
    sent = UsbWriteLine(std::string(password) + '\r');
    events.Log(password);
    if (!sent || !UsbReadReply()) return false;
    events.Log(UsbReplyText());
    if (answeredWithPrompt || g_usbLink.rxCount < kShortestWelcome) return false;
    // A refused password is answered at length too; taking it for a login would leave every
    // later command talking to the login prompt.
    return !Contains(UsbReplyText(), kLoginIncorrect);
}

}  // namespace

ConsoleStand ConsoleProbe(ConsoleEvents& events) {
    platform::DefaultFtdiDriver().SetTimeouts(g_usbLink.handle, kTimeoutMs, kTimeoutMs);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const bool sent = UsbWriteLine(kWakeUp);
        events.Log({});
        if (!sent || !UsbReadReply()) {
            g_usbLink.errorState = kLinkFailed;
            return ConsoleStand::kFailed;
        }
        const std::string_view reply = UsbReplyText();
        events.Log(reply);
        // Asked first: a reply holding both comes from the login prompt.
        if (Contains(reply, kLoginIncorrect)) return ConsoleStand::kAtLoginPrompt;
        if (Contains(reply, kPrompt)) return ConsoleStand::kLoggedIn;
    }
    g_usbLink.errorState = kLinkFailed;
    return ConsoleStand::kFailed;
}

bool ConsoleLogin(ConsoleEvents& events, std::string_view login, std::string_view password) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!TryLogin(events, login, password)) continue;
        g_usbLink.errorState = kNoError;
        events.Show(ConsoleView::kConnected);
        events.Tell(NoticeKind::kDone, StringText(kStringConnected));
        return true;
    }
    g_usbLink.errorState = kLinkFailed;
    events.Show(ConsoleView::kDisconnected);
    UsbClose();
    if (!platform::IsOk(g_usbLink.lastStatus))
        ReportConnectionError(events);
    else
        events.Tell(NoticeKind::kFailed, StringText(kStringWrongLogin));
    return false;
}

void ConsoleConnect(ConsoleEvents& events, std::string_view login, std::string_view password) {
    if (login.empty() || password.empty()) {
        g_usbLink.errorState = kLinkFailed;
        UsbClose();
        events.Tell(NoticeKind::kFailed, StringText(kStringFillBoth));
        return;
    }
    switch (ConsoleProbe(events)) {
        case ConsoleStand::kLoggedIn:
            // Every connect ends with a login by the user named, not by whoever was left logged in.
            if (ConsoleLogout(events, LogoutCaller::kConnect) == LogoutResult::kFailed) return;
            [[fallthrough]];
        case ConsoleStand::kAtLoginPrompt:
            events.Show(ConsoleView::kLoggingIn);
            ConsoleLogin(events, login, password);
            return;
        case ConsoleStand::kFailed:
            events.Show(ConsoleView::kReadyToConnect);
            ReportConnectionError(events);
            UsbClose();
            return;
    }
}
