#include <chrono>
#include <string>

#include "platform/time.h"
#include "usb_console/exchanges.h"
#include "usb_console/io.h"
#include "usb_console/link.h"
#include "usb_console/string_ids.h"

namespace usbconsole {

namespace {

constexpr int kTries = 6;
constexpr std::uint32_t kTimeoutMs = 1000;
constexpr auto kPauseBeforeTry = std::chrono::milliseconds(100);

constexpr std::string_view kWakeUp("\0\r", 2);
constexpr std::string_view kPrompt = "#>";
constexpr std::string_view kLoginIncorrect = "Login incorrect";
// A shorter answer to the password cannot be the console's welcome.
constexpr std::uint32_t kShortestWelcome = 5;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The user name goes with a NUL before its carriage return, as the wake-up line does (the two
// share their ending); the password without one.
bool TryLogin(UsbLink& link, ConsoleEvents& events, std::string_view login, std::string_view password) {
    platform::SleepFor(kPauseBeforeTry);
    ClearReceiveBuffer(link);
    std::string loginLine(login);
    loginLine.append(kWakeUp);
    bool sent = UsbWriteLine(link, loginLine);
    events.Log(login);
    if (!sent || !UsbReadReply(link)) return false;
    // Still at the prompt: the console did not take the line as a user name.
    const bool answeredWithPrompt = UsbReplyText(link).starts_with(kPrompt);
    events.Log(UsbReplyText(link));

    ClearReceiveBuffer(link);
    sent = UsbWriteLine(link, std::string(password) + '\r');
    events.LogSecret(password);
    if (!sent || !UsbReadReply(link)) return false;
    events.Log(UsbReplyText(link));
    if (answeredWithPrompt || link.rxCount < kShortestWelcome) return false;
    // A refused password is answered at length too; taking it for a login would leave every
    // later command talking to the login prompt.
    return !Contains(UsbReplyText(link), kLoginIncorrect);
}

}  // namespace

ConsoleStand ConsoleProbe(UsbLink& link, ConsoleEvents& events) {
    link.driver.SetTimeouts(link.handle, kTimeoutMs, kTimeoutMs);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const bool sent = UsbWriteLine(link, kWakeUp);
        events.Log({});
        if (!sent || !UsbReadReply(link)) {
            link.errorState = kLinkFailed;
            return ConsoleStand::kFailed;
        }
        const std::string_view reply = UsbReplyText(link);
        events.Log(reply);
        // Asked first: a reply holding both comes from the login prompt.
        if (Contains(reply, kLoginIncorrect)) return ConsoleStand::kAtLoginPrompt;
        if (Contains(reply, kPrompt)) return ConsoleStand::kLoggedIn;
    }
    link.errorState = kLinkFailed;
    return ConsoleStand::kFailed;
}

bool ConsoleLogin(UsbLink& link, ConsoleEvents& events, std::string_view login, std::string_view password) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!TryLogin(link, events, login, password)) continue;
        link.errorState = kNoError;
        events.Show(ConsoleView::kConnected);
        events.Tell(NoticeKind::kDone, StringText(kStringConnected));
        return true;
    }
    link.errorState = kLinkFailed;
    events.Show(ConsoleView::kDisconnected);
    UsbClose(link);
    if (!platform::IsOk(link.lastStatus))
        ReportConnectionError(link, events);
    else
        events.Tell(NoticeKind::kFailed, StringText(kStringWrongLogin));
    return false;
}

bool ConsoleConnect(UsbLink& link, ConsoleEvents& events, std::string_view login, std::string_view password) {
    if (login.empty() || password.empty()) {
        link.errorState = kLinkFailed;
        UsbClose(link);
        events.Tell(NoticeKind::kFailed, StringText(kStringFillBoth));
        return false;
    }
    switch (ConsoleProbe(link, events)) {
        case ConsoleStand::kLoggedIn:
            // Every connect ends with a login by the user named, not by whoever was left logged in.
            if (ConsoleLogout(link, events, LogoutCaller::kConnect) == LogoutResult::kFailed) return false;
            [[fallthrough]];
        case ConsoleStand::kAtLoginPrompt:
            events.Show(ConsoleView::kLoggingIn);
            return ConsoleLogin(link, events, login, password);
        case ConsoleStand::kFailed:
            events.Show(ConsoleView::kReadyToConnect);
            ReportConnectionError(link, events);
            UsbClose(link);
            return false;
    }
    return false;
}

}  // namespace usbconsole
