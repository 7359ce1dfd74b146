/*
 * Converts the converter's single-byte text, read as Latin-1, to UTF-8.
 */
#include "usb_console/text.h"

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size() * 2);
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            // Bytes from 0x80 up become two bytes; for example, 0xE9 becomes 0xC3 0xA9.
            utf8.push_back(static_cast<char>(0xc0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
        }
    }
    return utf8;
}
