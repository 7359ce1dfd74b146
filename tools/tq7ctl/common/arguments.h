#pragma once
// The argument parsers: strict, so that a typo is a usage error instead of another converter.

#include <optional>
#include <string_view>

#include "text/ipv4.h"
#include "text/mac.h"

namespace tq7ctl {

// MACs (hex pairs joined by ':' or by '-') and addresses (dotted decimal without leading zeros, in
// network order) by the rules every program shares.
using Mac = text::Mac;
using text::ParseIpv4;
using text::ParseMac;

// A whole number from 1 to 2^31 - 1, digits only.
std::optional<int> ParsePositiveInt(std::string_view text);
// The same from 0.
std::optional<int> ParseWholeNumber(std::string_view text);

// A number from 0.001 to 1000 ("0.01", "1", "2e-3"): a wait a thousand times shorter or longer is
// as far as a test needs to go; beyond that a wait ends at once or never.
inline constexpr double kSmallestTimeScale = 0.001;
inline constexpr double kLargestTimeScale = 1000.0;
std::optional<double> ParseTimeScale(std::string_view text);

bool IsEveryModule(const Mac& mac);

}  // namespace tq7ctl
