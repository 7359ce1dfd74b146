/*
 * Gets a password from the first line of standard input, or prompts on the terminal with echo off,
 * then checks it for its use. A console login keeps the line as text; any other use encodes it
 * with AddpEncodePassword and turns each fault into a message. While echo is off, SIGINT, SIGTERM
 * and SIGHUP restore the terminal before taking their default effect.
 */
#include "tools/tq7ctl/password.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "engine/addp_password.h"

namespace tq7ctl {
namespace {

PasswordResult Refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

// Restored by the signal handler too, so that an interrupted prompt does not leave the terminal
// without echo.
termios g_savedTerminal;
volatile sig_atomic_t g_echoOff = 0;

void RestoreTerminal() {
    if (g_echoOff) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    g_echoOff = 0;
}

void RestoreAndReraise(int signal) {
    RestoreTerminal();
    ::signal(signal, SIG_DFL);
    // With the default action back, the re-raised signal ends the process as it would have, but
    // only after the terminal has been restored.
    raise(signal);
}

PasswordResult AskOnTerminal(PasswordUse use) {
    if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) return Refused("cannot read the terminal settings");
    termios quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the newline, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;

    struct sigaction restore {};
    restore.sa_handler = RestoreAndReraise;
    struct sigaction oldInt {
    }, oldTerm{}, oldHup{};
    sigaction(SIGINT, &restore, &oldInt);
    sigaction(SIGTERM, &restore, &oldTerm);
    sigaction(SIGHUP, &restore, &oldHup);

    std::cerr << "Password: " << std::flush;
    // The handlers are already in place here. g_echoOff is set only when the change took, so
    // RestoreTerminal never writes back settings that were left unchanged.
    g_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    PasswordResult result = ReadPasswordLine(std::cin, use);
    RestoreTerminal();

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    return result;
}

}  // namespace

PasswordResult ReadPasswordLine(std::istream& in, PasswordUse use) {
    std::string line;
    // Refused only when nothing was read at all. A last line without a newline is taken, and an
    // empty line is left to the checks below.
    if (!std::getline(in, line) && line.empty()) return Refused("no password: standard input ended");
    // A CR LF line end leaves '\r', which would otherwise become part of the password.
    if (line.ends_with('\r')) line.pop_back();
    if (use == PasswordUse::kConsoleLogin) {
        if (line.empty()) return Refused("the console password is empty");
        // c >= 0 keeps bytes above 0x7f, which are negative where char is signed, from counting as
        // control characters. UTF-8 text passes, and only C0 controls and DEL are refused.
        if (std::ranges::any_of(line, [](char c) { return c >= 0 && (c < 0x20 || c == 0x7f); }))
            return Refused("the console password holds a control character");
        return {std::move(line), {}};
    }
    AddpPasswordBytes encoded = AddpEncodePassword(line);
    switch (encoded.fault) {
        case AddpPasswordFault::kNone: return {std::move(encoded.bytes), {}};
        case AddpPasswordFault::kTooLong:
            return Refused("the password is longer than the " + std::to_string(kAddpMaxPassword) +
                           " characters a request can carry");
        case AddpPasswordFault::kNotLatin1:
            return Refused("the password holds a character outside Latin-1, which the converter cannot take");
        case AddpPasswordFault::kZeroCharacter: return Refused("the password holds a zero byte");
        case AddpPasswordFault::kNotUtf8: return Refused("the password is not UTF-8 text");
    }
    // Reached only for a fault value that none of the cases above name.
    return Refused("the password cannot be sent");
}

PasswordResult ReadPassword(bool fromStdin, PasswordUse use) {
    if (fromStdin) return ReadPasswordLine(std::cin, use);
    if (!isatty(STDIN_FILENO))
        return Refused(
            "no password: standard input is not a terminal; give --password-stdin and write the "
            "password to standard input");
    return AskOnTerminal(use);
}

}  // namespace tq7ctl
