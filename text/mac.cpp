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

bool IsSeparator(char c, MacSeparators separators) {
    return c == ':' || (c == '-' && separators == MacSeparators::kColonOrHyphen);
}

}  // namespace

std::optional<Mac> ParseMac(std::string_view text, MacSeparators separators) {
    // Six pairs and five separators.
    if (text.size() != 17 || !IsSeparator(text[2], separators)) return std::nullopt;
    Mac mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const std::size_t at = i * 3;
        if (i > 0 && text[at - 1] != text[2]) return std::nullopt;
        const auto high = HexDigit(text[at]);
        const auto low = HexDigit(text[at + 1]);
        if (!high || !low) return std::nullopt;
        mac[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return mac;
}

std::string MacText(std::span<const std::uint8_t, 6> mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

}  // namespace text
