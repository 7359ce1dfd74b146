#pragma once
// Text for one line or column of a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// `utf8` as UTF-8 with every control character (C0, DEL and C1) as \xNN of its code and the
// backslash doubled, so no text breaks a column or a line or sends the terminal a command. A byte
// that starts no UTF-8 character is read as Latin-1; Latin-1 text goes through Latin1ToUtf8 first.
std::string TerminalText(std::string_view utf8);

// What a message repeats of what it was given (a bad field, a file name, a command line): its
// first kRepeatedAtMost bytes, no character parted, as TerminalText, and "..." when there was more.
inline constexpr std::size_t kRepeatedAtMost = 64;
std::string RepeatedText(std::string_view given);

}  // namespace text
