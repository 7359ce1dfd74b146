#pragma once
// What the readers of option values and operands share.

#include <string_view>

namespace tq7ctl {

inline constexpr std::string_view kIpv4Expected = "four decimal octets 0-255 (a.b.c.d)";

}  // namespace tq7ctl
