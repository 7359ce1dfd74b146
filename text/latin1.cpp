/*
 * Turns Latin-1 text into UTF-8, taking each byte as the code point of its value.
 */
#include "text/latin1.h"

#include "text/utf8.h"

namespace text {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) AppendUtf8(utf8, static_cast<unsigned char>(c));
    return utf8;
}

}  // namespace text
