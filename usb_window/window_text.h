#pragma once
// Texts between the controls, which hold QString, and the console library: the converter and the
// configuration file speak single-byte text (Latin-1), the library's messages UTF-8.

#include <QString>
#include <string_view>

inline QString FromBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
