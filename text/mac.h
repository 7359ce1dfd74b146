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

// Which separators a MAC text may use; whichever it is, one joins all six pairs.
enum class MacSeparators {
    kColonOrHyphen,  // "00:40:9d:01:02:03" or "00-40-9D-01-02-03"
    kColonOnly,
};

// Six hex pairs, either case, joined by one separator throughout; nothing for any other text.
std::optional<Mac> ParseMac(std::string_view text, MacSeparators separators = MacSeparators::kColonOrHyphen);

// Lower-case hex pairs joined by colons.
std::string MacText(std::span<const std::uint8_t, 6> mac);

}  // namespace text
