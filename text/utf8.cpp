#include "text/utf8.h"

namespace text {
namespace {

// What the first byte of a multi-byte sequence says: its length, its value bits, and the lowest
// code point that needs that length (anything below is an overlong form).
struct SequenceStart {
    std::size_t length;
    char32_t bits;
    char32_t lowest;
};

std::optional<SequenceStart> StartOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return SequenceStart{2, lead & 0x1Fu, 0x80};
    if (lead >= 0xE0 && lead <= 0xEF) return SequenceStart{3, lead & 0x0Fu, 0x800};
    if (lead >= 0xF0 && lead <= 0xF4) return SequenceStart{4, lead & 0x07u, 0x10000};
    return std::nullopt;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::optional<Utf8Character> Utf8CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return Utf8Character{lead, 1};
    const std::optional<SequenceStart> start = StartOf(lead);
    if (!start || text.size() - at < start->length) return std::nullopt;
    char32_t value = start->bits;
    for (std::size_t i = 1; i < start->length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) return std::nullopt;
        value = value << 6 | (byte & 0x3Fu);
    }
    if (value < start->lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return Utf8Character{value, start->length};
}

Utf8Character Utf8OrLatin1CharacterAt(std::string_view text, std::size_t at) {
    if (const std::optional<Utf8Character> character = Utf8CharacterAt(text, at)) return *character;
    return {static_cast<unsigned char>(text[at]), 1, true};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    const auto put = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

std::size_t Utf8CutLength(std::string_view text, std::size_t limit) {
    if (limit >= text.size()) return text.size();
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // A character has at most three continuation bytes; a longer run, or one without a lead byte,
    // is no UTF-8 (a Latin-1 "±" is such a byte), and cutting it by bytes parts nothing.
    std::size_t start = limit;
    while (start > 0 && limit - start < 3 && IsContinuation(byte(start))) --start;
    const std::size_t announced = byte(start) >= 0xF0 ? 4 : byte(start) >= 0xE0 ? 3 : 2;
    return start < limit && byte(start) >= 0xC0 && announced > limit - start ? start : limit;
}

}  // namespace text
