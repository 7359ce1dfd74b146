#pragma once
// MAC addresses as text: six hex pairs ("00:40:9d:01:02:03").

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace text {

using Mac = std::array<std::uint8_t, 6>;

// Six hex pairs, either case, joined by colons or by hyphens throughout ("00:40:9d:01:02:03",
// "00-40-9D-01-02-03"), or not joined at all as labels print them ("00409d010203"); nothing for any
// other text.
std::optional<Mac> ParseMac(std::string_view text);

// Lower-case hex pairs joined by colons.
std::string MacText(std::span<const std::uint8_t, 6> mac);

}  // namespace text
