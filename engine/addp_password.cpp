/*
 * Turns UTF-8 text into one byte per code point, for code points 1 to 255; the first bad
 * character, or a result over the limit, gives an empty result with its fault.
 */
#include "engine/addp_password.h"

#include <cstdint>
#include <optional>

#include "text/utf8.h"

AddpPasswordBytes AddpEncodePassword(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<text::Utf8Character> character = text::Utf8CharacterAt(text, at);
        if (!character) return {{}, AddpPasswordFault::kNotUtf8};
        if (character->codePoint > 0xFF) return {{}, AddpPasswordFault::kNotLatin1};
        if (character->codePoint == 0) return {{}, AddpPasswordFault::kZeroCharacter};
        bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(character->codePoint)));
        at += character->length;
    }
    // Counted in converted bytes: a two-byte UTF-8 'é' counts as one.
    if (bytes.size() > kAddpMaxPassword) return {{}, AddpPasswordFault::kTooLong};
    return {std::move(bytes), AddpPasswordFault::kNone};
}
