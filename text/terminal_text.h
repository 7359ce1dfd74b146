#pragma once
// Text for one line or column of a terminal.

#include <string>
#include <string_view>

namespace text {

// `utf8` as UTF-8 with every control character (C0, DEL and C1) as \xNN of its code and the
// backslash doubled, so no text breaks a column or a line or sends the terminal a command. A byte
// that starts no UTF-8 character is read as Latin-1; Latin-1 text goes through Latin1ToUtf8 first.
std::string TerminalText(std::string_view utf8);

}  // namespace text
