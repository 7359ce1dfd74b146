#include "text/json.h"

#include "text/utf8.h"

namespace text {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, char32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[unit >> shift & 0xF];
}

// JSON's own two-character escapes for the controls that have one; 0 for the rest.
char ShortEscape(char32_t codePoint) {
    switch (codePoint) {
        case '\b': return 'b';
        case '\f': return 'f';
        case '\n': return 'n';
        case '\r': return 'r';
        case '\t': return 't';
        default: return 0;
    }
}

void AppendCharacter(std::string& out, const Utf8Character& character, JsonCharacters characters) {
    const char32_t codePoint = character.codePoint;
    const bool ascii = characters == JsonCharacters::kAscii;
    if (codePoint == '"' || codePoint == '\\') {
        out += '\\';
        out += static_cast<char>(codePoint);
    } else if (const char escape = ascii ? ShortEscape(codePoint) : 0) {
        out += '\\';
        out += escape;
    } else if (codePoint < 0x20 || codePoint == 0x7F || character.latin1 || (ascii && codePoint > 0x7F)) {
        if (codePoint > 0xFFFF) {
            // Surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives high 0xD83D and low
            // 0xDE00.
            AppendUnicodeEscape(out, 0xD800 + ((codePoint - 0x10000) >> 10));
            AppendUnicodeEscape(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            AppendUnicodeEscape(out, codePoint);
        }
    } else {
        AppendUtf8(out, codePoint);
    }
}

}  // namespace

std::string JsonString(std::string_view utf8, JsonCharacters characters) {
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = Utf8OrLatin1CharacterAt(utf8, at);
        at += character.length;
        AppendCharacter(out, character, characters);
    }
    return out + '"';
}

JsonObject& JsonObject::Number(std::string_view name, std::uint64_t value) {
    Member(name) += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Text(std::string_view name, std::string_view utf8) {
    Member(name) += JsonString(utf8, m_characters);
    return *this;
}

JsonObject& JsonObject::Null(std::string_view name) {
    Member(name) += "null";
    return *this;
}

JsonObject& JsonObject::Bool(std::string_view name, bool value) {
    Member(name) += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::TextList(std::string_view name, std::span<const std::string> utf8) {
    std::string& text = Member(name);
    text += '[';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (i > 0) text += ',';
        text += JsonString(utf8[i], m_characters);
    }
    text += ']';
    return *this;
}

JsonObject& JsonObject::Object(std::string_view name, const JsonObject& object) {
    // The nested object's text is copied in already closed; members added to it afterwards do not
    // reach this object.
    Member(name) += object.Close();
    return *this;
}

std::string JsonObject::Close() const { return m_text + '}'; }

std::string& JsonObject::Member(std::string_view name) {
    // m_text is only the opening brace until the first member, so commas come only before the
    // second and later members.
    if (m_text.size() > 1) m_text += ',';
    m_text += JsonString(name, m_characters);
    m_text += ':';
    return m_text;
}

}  // namespace text
