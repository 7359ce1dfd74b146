#pragma once
// The words of a text with every run of blanks and line ends as one space: the help is fitted to
// 80 columns, so where its lines break depends on how deep they are indented.

#include <string>
#include <string_view>

inline std::string Flattened(std::string_view text) {
    std::string flat;
    for (const char c : text) {
        if (c != ' ' && c != '\n')
            flat += c;
        else if (!flat.empty() && flat.back() != ' ')
            flat += ' ';
    }
    return flat;
}
