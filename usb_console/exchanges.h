#pragma once
// The program's side of the converter's console over an open USB link: finding out whether a
// user is logged in, logging in and out, restarting the converter, and the "set" and "show"
// commands. Every exchange waits out the link's one-second read time-out for its reply, so each
// costs about a second; retries are silent and fixed in number. Each returns its outcome, leaves
// it in the link's errorState too (0 none, 1 link or login failure, 2 a "set" command refused)
// and tells it to `events`.
//
// No exchange takes a lock: the caller makes sure that only one thread uses the link (in the
// window, a worker behind the modal progress panel, or the user-interface thread while no worker
// runs).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "usb_console/events.h"
#include "usb_console/link.h"

namespace usbconsole {

enum class ConsoleStand { kLoggedIn, kAtLoginPrompt, kFailed };

enum class LogoutCaller {
    kConnect,     // a connect, which logs in again right after: the link stays open
    kDisconnect,  // the end of a session (the window's Disconnect): the link is closed after a logout
};

enum class LogoutResult {
    kLoggedOut,
    kFailed,     // on a driver failure: logged out, the link closed, the connection error told
    kUndecided,  // nothing changed: the link had already failed, or every reply was a login prompt
};

// The whole login once the link is open and purged: probe, log out whoever is logged in, log in
// with `login` and `password` (the bytes sent as they are). True when logged in (errorState 0);
// otherwise errorState is 1. Shows the matching view, tells the outcome and closes the link on
// failure. An empty login or password is refused before anything is sent. Blocks up to about
// fifteen seconds.
bool ConsoleConnect(UsbLink& link, ConsoleEvents& events, std::string_view login, std::string_view password);

// Sets the link's time-outs and sends the empty login line up to six times until the reply
// says where the console stands. kFailed (errorState 1) on a driver failure or six replies that
// say nothing. Blocks about a second per try.
ConsoleStand ConsoleProbe(UsbLink& link, ConsoleEvents& events);

// Up to six tries of user name and password; the password is logged as a secret entry. A try
// fails when the user name is answered with the prompt, or the password with fewer than five
// bytes or with "Login incorrect". On success the view is kConnected and "Connected" is told;
// after six failures the view is kDisconnected, the link is closed and "Wrong login or password"
// (or the connection error, when the last try ended on a driver failure) is told. Returns whether
// the login succeeded (errorState 0) or not (errorState 1).
bool ConsoleLogin(UsbLink& link, ConsoleEvents& events, std::string_view login, std::string_view password);

// Sends "exit" up to six times, after emptying the exchange log; does nothing more when the last
// driver call had failed. A logout shows kLoggedOut and, for kDisconnect, closes the link. Six tries
// that end on a driver failure show kLoggedOut, close the link and tell the connection error.
// Blocks about a second per try.
LogoutResult ConsoleLogout(UsbLink& link, ConsoleEvents& events, LogoutCaller caller);

// After a command that failed on a link that may still work (a restart or a report answered
// with "Error"): logs out as ConsoleLogout tries to, so that closing the link does not leave the
// console logged in, but shows and tells nothing and leaves errorState and the link to the caller,
// who ends the session as before. Nothing is sent after a driver failure. True when logged out.
bool ConsoleLeave(UsbLink& link, ConsoleEvents& events);

// Sends "boot action=r" without logging out; errorState becomes 1 on a driver failure or when the
// reply says "Error", 0 otherwise, and is returned. What happens to the link next is the
// caller's affair. Blocks about a second.
std::int32_t ConsoleRestart(UsbLink& link, ConsoleEvents& events);

struct SetReply {
    std::int32_t errorState = kNoError;  // 0 taken, 1 the link failed, 2 refused
    std::string refusal;                 // the converter's words when refused, Latin-1
};

// Sends one complete "set" command line (ending in a line feed) and reads the converter's answer.
// errorState 1 on a driver failure, 2 when the converter refused the command (its words are
// then told, kRefused, and returned), 0 otherwise. Blocks about a second.
SetReply ConsoleSendSet(UsbLink& link, ConsoleEvents& events, std::string_view command);

// Sends a "show" or "display" command (without its line feed, which is added) and reads the
// reply, which is returned as text (and stays in the link's receive buffer until the next read).
// Nothing, with errorState 1, on a driver failure. Blocks about a second.
std::optional<std::string> ConsoleShow(UsbLink& link, std::string_view command);

}  // namespace usbconsole
