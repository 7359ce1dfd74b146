#pragma once
// What the console exchanges tell whoever drives them: the Configuration via USB window shows it
// in its controls, message boxes and exchange log; tq7ctl prints it. Each exchange reports at the
// points and in the order the window shows, so both clients see one sequence.

#include <string_view>

#include "usb_console/link.h"

namespace usbconsole {

// The states the window's connection controls go through.
enum class ConsoleView {
    kLoggingIn,       // the connection fields, Connect and Refresh list off, Disconnect on
    kReadyToConnect,  // Disconnect off; Connect, Refresh list and the connection fields on
    kDisconnected,    // status "Disconnected", then ready to connect
    kLoggedOut,       // disconnected, and nothing that needs a console left usable
    kConnected,       // status "Connected", what works on a logged-in console usable
};

enum class NoticeKind {
    kDone,     // a step went through: "Connected", "Configuration loaded", "Configuration saved"
    kRefused,  // the converter turned a command down; the text is its own
    kFailed,   // the link, the login or the input failed; the text says which
};

class ConsoleEvents {
public:
    virtual ~ConsoleEvents() = default;
    // One entry of the exchange log: a line sent or a reply, byte for byte.
    virtual void Log(std::string_view entry) = 0;
    // The password as sent: an entry like any other in the window's hidden log, but one that a
    // log shown to anyone leaves out.
    virtual void LogSecret(std::string_view entry) = 0;
    virtual void ClearLog() = 0;
    // A message for the user, in UTF-8: the window shows it in a message box and waits for OK.
    virtual void Tell(NoticeKind kind, std::string_view text) = 0;
    virtual void Show(ConsoleView view) = 0;
    // Whether the client wants the session ended, as tq7ctl on a signal: the reads and writes of
    // settings finish the exchange under way and skip the rest, so the client can log out.
    virtual bool Stopping() const { return false; }
};

// Tells the connection error and records the link failure in errorState.
void ReportConnectionError(UsbLink& link, ConsoleEvents& events);

// How a session ends once its link is lost: shows kDisconnected, closes the link and tells the
// connection error (errorState 1). Without a logout, which could not reach the converter.
void EndOnLostLink(UsbLink& link, ConsoleEvents& events);

}  // namespace usbconsole
