/*
 * Converts IPv4 addresses between dotted-decimal text and a 32-bit value whose bytes in memory are
 * the four octets in written order. ParseIpv4 accepts exactly four dotted numbers and nothing
 * around them, and Ipv4Text writes them back without leading zeros.
 */
#include "text/ipv4.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace text {

std::optional<std::uint32_t> ParseIpv4(std::string_view text, LeadingZeros leadingZeros) {
    std::array<std::uint8_t, 4> octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) {
            if (!text.starts_with('.')) return std::nullopt;
            text.remove_prefix(1);
        }
        // find_first_not_of gives npos when the rest is all digits, so min caps the count at the
        // text's length.
        const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
        if (digits == 0 || digits > 3) return std::nullopt;
        // Under kRefused, 010 fails here while a lone 0 passes; under kDropped, 010 reads as 10.
        if (digits > 1 && text[0] == '0' && leadingZeros == LeadingZeros::kRefused) return std::nullopt;
        unsigned value = 0;
        // The span holds one to three digits only, so the parse succeeds; values such as 999 are
        // caught by the next check.
        std::from_chars(text.data(), text.data() + digits, value);
        if (value > 255) return std::nullopt;
        octets[i] = static_cast<std::uint8_t>(value);
        text.remove_prefix(digits);
    }
    if (!text.empty()) return std::nullopt;
    std::uint32_t address = 0;
    std::memcpy(&address, octets.data(), sizeof address);
    return address;
}

std::string Ipv4Text(std::uint32_t networkOrder) {
    std::array<std::uint8_t, 4> octets{};
    std::memcpy(octets.data(), &networkOrder, sizeof networkOrder);
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + '.' +
           std::to_string(octets[3]);
}

}  // namespace text
