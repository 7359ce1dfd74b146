/*
 * Escapes text for a terminal line. Each character is decoded, with invalid UTF-8 bytes taken as
 * Latin-1; controls become \xNN and backslashes are doubled, so the escapes cannot be confused
 * with the text. RepeatedText first cuts at a character boundary and only then escapes.
 */
#include "text/terminal_text.h"

#include "text/utf8.h"

namespace text {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

}  // namespace

std::string TerminalText(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = Utf8OrLatin1CharacterAt(utf8, at);
        at += character.length;
        if (IsControl(character.codePoint)) {
            out += "\\x";
            // Every control code point is below 0xA0, so two hex digits hold it: DEL gives \x7f.
            out += kHex[character.codePoint >> 4];
            out += kHex[character.codePoint & 0xF];
        } else if (character.codePoint == '\\') {
            out += "\\\\";
        } else {
            AppendUtf8(out, character.codePoint);
        }
    }
    return out;
}

std::string RepeatedText(std::string_view given) {
    const std::size_t kept = Utf8CutLength(given, kRepeatedAtMost);
    // The 64-byte limit counts the input, not the escaped output, which can be longer.
    return TerminalText(given.substr(0, kept)) + (kept < given.size() ? "..." : "");
}

}  // namespace text
