#pragma once
// The converter's password, read from standard input or asked for on the terminal; never taken
// from the command line, where other users could see it in the process list.

#include <istream>
#include <optional>
#include <string>

namespace tq7ctl {

struct PasswordResult {
    std::optional<std::string> password;
    std::string error;  // why there is none
};

// What the password is for: a LAN request carries it in Latin-1; the USB console takes the bytes
// typed, as one line.
enum class PasswordUse { kLanRequest, kConsoleLogin };

// For kConsoleLogin: the first line of `in` without its line end, as typed; an empty line, one of
// more than 16 characters (the window's field takes no more) and one with a control character
// (which would end the console's line early) are refused.
// For kLanRequest: the first line of `in` without its line end ("\n" or "\r\n"), taken as UTF-8 text and given as
// the bytes the request carries (see AddpEncodePassword); an empty line is an empty password.
// Input that ends before any byte, and a password the request cannot carry (too long, a character
// outside Latin-1, a zero byte, no UTF-8), are refused with the reason. Never more of `in` is read
// than the longest password could take, so endless input is refused too.
// From the first byte read the process may not be dumped, so that no core file holds the password;
// WipePassword ends that.
PasswordResult ReadPasswordLine(std::istream& in, PasswordUse use = PasswordUse::kLanRequest);

// Overwrites the password's bytes and empties it.
void WipePassword(std::string& password);

// On every way out of a scope, wipes the password it guards and lets the process be dumped again.
class PasswordWipe {
public:
    explicit PasswordWipe(std::string& password) : m_password(password) {}
    ~PasswordWipe();
    PasswordWipe(const PasswordWipe&) = delete;
    PasswordWipe& operator=(const PasswordWipe&) = delete;

private:
    std::string& m_password;
};

// From standard input when `fromStdin`; otherwise asked for without echo on the controlling
// terminal, whatever standard input is, and refused when there is none.
PasswordResult ReadPassword(bool fromStdin, PasswordUse use);

}  // namespace tq7ctl
