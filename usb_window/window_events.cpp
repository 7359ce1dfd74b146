/*
 * Implements the console library's event interface for the window. Log entries go to the exchange
 * log, notices go to a message box, and each ConsoleView goes to the matching window state.
 */
#include "usb_window/window_events.h"

#include "platform/ui/seams.h"
#include "usb_window/exchange_log.h"
#include "usb_window/window_states.h"
#include "usb_window/window_text.h"

namespace {

class WindowConsoleEvents final : public usbconsole::ConsoleEvents {
public:
    void Log(std::string_view entry) override { LogExchange(entry); }
    // Nobody sees the log: the password is an entry like any other.
    void LogSecret(std::string_view entry) override { LogExchange(entry); }
    void ClearLog() override { ClearExchangeLog(); }
    // The notice kind is dropped: every kind shows the same message box.
    void Tell(usbconsole::NoticeKind, std::string_view text) override { platform::ui::MessageBox(FromUtf8(text)); }
    void Show(usbconsole::ConsoleView view) override {
        switch (view) {
            case usbconsole::ConsoleView::kLoggingIn: return ShowLoggingIn();
            case usbconsole::ConsoleView::kReadyToConnect: return ShowReadyToConnect();
            case usbconsole::ConsoleView::kDisconnected: return ShowDisconnected();
            case usbconsole::ConsoleView::kLoggedOut: return ShowLoggedOut();
            case usbconsole::ConsoleView::kConnected: return ShowConnected();
        }
    }
};

}  // namespace

usbconsole::ConsoleEvents& WindowEvents() {
    // A function-local static, built on first use, so every caller shares the one object.
    static WindowConsoleEvents events;
    return events;
}
