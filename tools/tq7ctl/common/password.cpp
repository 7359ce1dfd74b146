#include "tools/tq7ctl/common/password.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "engine/addp_password.h"

namespace tq7ctl {
namespace {

PasswordResult Refused(std::string why) { return {std::nullopt, std::move(why)}; }

// The console takes as many characters as the window's Password field; a LAN request's limit is
// in characters too, each of at most two UTF-8 bytes.
constexpr std::size_t kLongestConsolePassword = 16;
std::size_t LongestLine(PasswordUse use) {
    constexpr std::size_t kBytesPerCharacter = 4;
    return (use == PasswordUse::kConsoleLogin ? kLongestConsolePassword : kAddpMaxPassword) * kBytesPerCharacter;
}

// No core file may hold the password, in clear, while it is held.
void HoldSecretly() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

std::size_t Utf8Characters(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xc0) != 0x80; }));
}

// Restored by the signal handler too, so that an interrupted prompt does not leave the terminal
// without echo.
termios g_savedTerminal;
volatile sig_atomic_t g_terminal = -1;  // the terminal whose echo is off, or -1

void RestoreTerminal() {
    if (g_terminal >= 0) tcsetattr(g_terminal, TCSAFLUSH, &g_savedTerminal);
    g_terminal = -1;
}

void RestoreAndReraise(int signal) {
    RestoreTerminal();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// One line from `fd`, up to its line feed (left out) or the end of input; nothing when the
// input ended before any byte. Reading stops one byte past `longest`, which makes the line too
// long to be taken.
std::optional<std::string> ReadLineFrom(int fd, std::size_t longest) {
    std::string line;
    char c = 0;
    while (line.size() <= longest) {
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

// The line typed, without its line end, as what the password is for takes it.
PasswordResult CheckedPassword(std::string line, PasswordUse use) {
    if (line.ends_with('\r')) line.pop_back();
    if (use == PasswordUse::kConsoleLogin) {
        if (line.empty()) return Refused("the console password is empty");
        if (Utf8Characters(line) > kLongestConsolePassword)
            return Refused("the console password is longer than " + std::to_string(kLongestConsolePassword) +
                           " characters");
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
    return Refused("the password cannot be sent");
}

// On the controlling terminal, not standard input: that may carry a file (usb load -) or be a
// pipe, and the password must still be typed where nobody else can see it.
PasswordResult AskOnTerminal(PasswordUse use) {
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    HoldSecretly();
    if (terminal < 0)
        return Refused(
            "no password: there is no terminal to ask for it on; give --password-stdin and write the "
            "password to standard input");
    if (tcgetattr(terminal, &g_savedTerminal) != 0) {
        close(terminal);
        return Refused("cannot read the terminal settings");
    }
    termios quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;

    struct sigaction restore {};
    restore.sa_handler = RestoreAndReraise;
    struct sigaction oldInt {
    }, oldTerm{}, oldHup{};
    sigaction(SIGINT, &restore, &oldInt);
    sigaction(SIGTERM, &restore, &oldTerm);
    sigaction(SIGHUP, &restore, &oldHup);

    // Echo off before the prompt: what is typed once the prompt shows is neither echoed nor
    // flushed away.
    if (tcsetattr(terminal, TCSAFLUSH, &quiet) == 0) g_terminal = terminal;
    constexpr std::string_view kPrompt = "Password: ";
    if (write(terminal, kPrompt.data(), kPrompt.size()) < 0) {
        // Typing blind still works; the read below tells whether the terminal is there at all.
    }
    std::optional<std::string> line = ReadLineFrom(terminal, LongestLine(use));
    RestoreTerminal();

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    close(terminal);
    if (!line) return Refused("no password: the terminal ended its input");
    return CheckedPassword(std::move(*line), use);
}

}  // namespace

PasswordResult ReadPasswordLine(std::istream& in, PasswordUse use) {
    HoldSecretly();
    std::string line;
    for (char c = 0; line.size() <= LongestLine(use) && in.get(c) && c != '\n';) line += c;
    if (line.empty() && !in) return Refused("no password: standard input ended");
    return CheckedPassword(std::move(line), use);
}

void WipePassword(std::string& password) {
    ::explicit_bzero(password.data(), password.size());
    password.clear();
}

PasswordWipe::~PasswordWipe() {
    WipePassword(m_password);
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

PasswordResult ReadPassword(bool fromStdin, PasswordUse use) {
    if (fromStdin) return ReadPasswordLine(std::cin, use);
    return AskOnTerminal(use);
}

}  // namespace tq7ctl
