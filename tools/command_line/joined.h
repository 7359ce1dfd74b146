#pragma once
// Texts one after another. GCC 12 at -O3 reports an overlapping copy that cannot happen for
// "text" + std::string (-Wrestrict); appending does not provoke it.

#include <initializer_list>
#include <string>
#include <string_view>

namespace cmdline {

inline std::string Joined(std::initializer_list<std::string_view> pieces) {
    std::string joined;
    for (const std::string_view piece : pieces) joined.append(piece);
    return joined;
}

}  // namespace cmdline
