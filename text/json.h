#pragma once
// JSON for scripts: strings that are valid JSON whatever the text, and objects of text, whole
// numbers, booleans, nulls, lists of text and objects, written without spaces on one line.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace text {

// How a JSON string writes what is not printable ASCII. Either way quotes and backslashes are
// escaped and the input is UTF-8 in which a byte that starts no character is read as Latin-1.
enum class JsonCharacters {
    // Plain ASCII out: every other character as \uXXXX (a surrogate pair beyond U+FFFF), with
    // JSON's short forms \b \f \n \r \t where it has one.
    kAscii,
    // UTF-8 characters as they are; control characters, DEL and bytes that start no UTF-8 character
    // as \u00XX.
    kUtf8,
};

// `utf8` as a JSON string, with its quotes.
std::string JsonString(std::string_view utf8, JsonCharacters characters);

// Writes `"name":value` members, separated by commas, into one object.
class JsonObject {
public:
    explicit JsonObject(JsonCharacters characters) : m_characters(characters) {}

    JsonObject& Number(std::string_view name, std::uint64_t value);
    JsonObject& Text(std::string_view name, std::string_view utf8);
    JsonObject& Null(std::string_view name);
    JsonObject& Bool(std::string_view name, bool value);
    JsonObject& TextList(std::string_view name, std::span<const std::string> utf8);
    JsonObject& Object(std::string_view name, const JsonObject& object);
    // The object with its closing brace, without a line end.
    std::string Close() const;

private:
    std::string& Member(std::string_view name);

    JsonCharacters m_characters;
    std::string m_text = "{";
};

}  // namespace text
