#pragma once
// What the console library reports, recorded in order as one line of text an event, so that a
// test compares whole sequences: the views and notices the user is shown ("view: connected",
// "done: Connected", "refused: ...", "failed: ...") apart from the exchange log ("log: ...",
// "secret: ..." for the password, "clear log").

#include <string>
#include <string_view>
#include <vector>

#include "usb_console/events.h"

class RecordingEvents final : public usbconsole::ConsoleEvents {
public:
    void Log(std::string_view entry) override { m_logged.push_back("log: " + std::string(entry)); }
    void LogSecret(std::string_view entry) override { m_logged.push_back("secret: " + std::string(entry)); }
    void ClearLog() override { m_logged.emplace_back("clear log"); }
    void Tell(usbconsole::NoticeKind kind, std::string_view text) override {
        m_told.push_back(std::string(KindName(kind)) + ": " + std::string(text));
    }
    void Show(usbconsole::ConsoleView view) override { m_told.push_back("view: " + std::string(ViewName(view))); }
    bool Stopping() const override { return m_stopping; }

    // From now on the client wants the session ended, as tq7ctl on a signal.
    void Stop() { m_stopping = true; }

    const std::vector<std::string>& Told() const { return m_told; }
    const std::vector<std::string>& Logged() const { return m_logged; }
    void Clear() {
        m_told.clear();
        m_logged.clear();
    }

private:
    static std::string_view KindName(usbconsole::NoticeKind kind) {
        switch (kind) {
            case usbconsole::NoticeKind::kDone: return "done";
            case usbconsole::NoticeKind::kRefused: return "refused";
            case usbconsole::NoticeKind::kFailed: return "failed";
        }
        return "?";
    }
    static std::string_view ViewName(usbconsole::ConsoleView view) {
        switch (view) {
            case usbconsole::ConsoleView::kLoggingIn: return "logging in";
            case usbconsole::ConsoleView::kReadyToConnect: return "ready to connect";
            case usbconsole::ConsoleView::kDisconnected: return "disconnected";
            case usbconsole::ConsoleView::kLoggedOut: return "logged out";
            case usbconsole::ConsoleView::kConnected: return "connected";
        }
        return "?";
    }

    std::vector<std::string> m_told;
    std::vector<std::string> m_logged;
    bool m_stopping = false;
};
