/*
 * Parses MAC addresses from text into six bytes, and writes them as lower-case hex pairs joined by
 * colons.
 */
#include "text/mac.h"

#include <cstdio>

namespace text {
namespace {

std::optional<std::uint8_t> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

std::optional<Mac> ParseMac(std::string_view text) {
    // Six pairs, with five separators of one kind or none.
    std::size_t step = 2;
    // Length 17 means the separated form; the separator at index 2 sets the kind that every later
    // separator must match.
    if (text.size() == 17 && (text[2] == ':' || text[2] == '-'))
        step = 3;
    else if (text.size() != 12)
        return std::nullopt;
    Mac mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const std::size_t at = i * step;
        // With step 3 each pair starts at i*3, so its separator sits at i*3-1; 00:40-9d:01:02:03
        // fails at the third pair.
        if (step == 3 && i > 0 && text[at - 1] != text[2]) return std::nullopt;
        const auto high = HexDigit(text[at]);
        const auto low = HexDigit(text[at + 1]);
        if (!high || !low) return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return mac;
}

std::string MacText(std::span<const std::uint8_t, 6> mac) {
    // Seventeen characters plus the terminating null.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

}  // namespace text
