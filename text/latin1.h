#pragma once
// A converter speaks single-byte text, read as Latin-1: the names and texts in its LAN replies and
// its console's lines. The programs and the window take UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

std::string Latin1ToUtf8(std::string_view latin1);

// A record's text field up to its terminator, never past the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return {field, length};
}

}  // namespace text
