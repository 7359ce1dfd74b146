#pragma once
// Walking UTF-8 text one character at a time, writing characters as UTF-8, and cutting UTF-8 text
// to a size without parting a character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t length = 0;  // in bytes
    bool latin1 = false;     // a byte that starts no UTF-8 character, read as its Latin-1 character
};

// The character that starts at `at` (before the end of `text`); nothing when the bytes there are
// no UTF-8: a stray continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF or a
// sequence cut short.
std::optional<Utf8Character> Utf8CharacterAt(std::string_view text, std::size_t at);

// The same for text that ought to be UTF-8 but may hold single-byte text (a converter's, a USB
// product string): a byte that starts no UTF-8 character is one character, its Latin-1 one.
Utf8Character Utf8OrLatin1CharacterAt(std::string_view text, std::size_t at);

void AppendUtf8(std::string& out, char32_t codePoint);

// How many bytes of `text`, at most `limit`, to keep so that no character is parted. Judged by the
// bytes' shape alone, a lead byte and the continuation bytes after it staying together even where
// they make no valid character; bytes of any other shape (Latin-1 text) are cut anywhere.
std::size_t Utf8CutLength(std::string_view text, std::size_t limit);

}  // namespace text
