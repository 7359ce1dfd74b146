/*
 * Strict parsers for the tool's numeric arguments, plus the check for the every-module MAC; each
 * parser returns nothing rather than a partial or clamped value.
 */
#include "tools/tq7ctl/common/arguments.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tq7ctl {
namespace {

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text) {
    // Digits are checked first so that signs and blanks never reach from_chars. "007" is taken as
    // 7, while "2147483648" fails in from_chars as out of range.
    if (!AllDigits(text)) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParsePositiveInt(std::string_view text) {
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value || *value == 0) return std::nullopt;
    return value;
}

std::optional<double> ParseTimeScale(std::string_view text) {
    // Signs are refused up front. The negated range tests below also reject a NaN, which compares
    // false both ways, and an infinity fails the upper bound.
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= kSmallestTimeScale) ||
        !(value <= kLargestTimeScale))
        return std::nullopt;
    return value;
}

// True only when every byte of the MAC is 0xff.
bool IsEveryModule(const Mac& mac) {
    for (const std::uint8_t byte : mac)
        if (byte != 0xff) return false;
    return true;
}

}  // namespace tq7ctl
