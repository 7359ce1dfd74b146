#include "settings/config_file_format.h"

#include <array>

#include "settings/bounded_text.h"

namespace settings {
namespace {

using Field = std::string ConfigFileValues::*;

struct Line {
    std::string_view name;  // the key without its colon and spaces
    Field field;
};

constexpr std::array<Line, 6> kLines{{
    {"ip", &ConfigFileValues::ipAddress},
    {"submask", &ConfigFileValues::submask},
    {"gateway", &ConfigFileValues::gateway},
    {"dhcp", &ConfigFileValues::dhcp},
    {"speed", &ConfigFileValues::speed},
    {"serial port profile", &ConfigFileValues::profile},
}};

// What a saved file puts between a key's colon and its value.
constexpr std::string_view kWrittenSeparator = ":  ";
constexpr char kCr = '\r';
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::string_view kBlanks = " \t";

std::string_view WithoutTrailingBlanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(kBlanks);
    return last == kNotFound ? std::string_view{} : text.substr(0, last + 1);
}

// The value of `line` when it carries the key `name`: the name in any case, its colon, then one
// space or more, or nothing at all for an empty value.
std::optional<std::string_view> ValueAfterKey(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || !SameIgnoringCase(line.substr(0, name.size()), name) || line[name.size()] != ':')
        return std::nullopt;
    const std::string_view rest = line.substr(name.size() + 1);
    const std::size_t value = rest.find_first_not_of(' ');
    if (value == kNotFound) return std::string_view{};
    if (value == 0) return std::nullopt;
    return WithoutTrailingBlanks(rest.substr(value));
}

// Walks the text a line at a time, whatever ends its lines.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    // The next line; nothing at the end of the text.
    std::optional<std::string_view> Next() {
        if (m_from >= m_text.size()) return std::nullopt;
        std::size_t end = m_text.find_first_of(kLineEnds, m_from);
        if (end == kNotFound) end = m_text.size();
        const std::string_view line = m_text.substr(m_from, end - m_from);
        m_from = end + (m_text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        return line;
    }

private:
    std::string_view m_text;
    std::size_t m_from = 0;
};

}  // namespace

std::string ConfigFileText(const ConfigFileValues& values) {
    std::string text;
    for (const Line& line : kLines) {
        text += line.name;
        text += kWrittenSeparator;
        text += values.*line.field;
        text += kCr;
    }
    return text;
}

ConfigFileReading ReadConfigFile(std::string_view text) {
    ConfigFileReading reading;
    Lines lines(UpToZero(text));
    for (std::size_t at = 0; at < kLines.size(); ++at) {
        const Line& expected = kLines[at];
        const std::optional<std::string_view> line = lines.Next();
        const std::optional<std::string_view> value = line ? ValueAfterKey(*line, expected.name) : std::nullopt;
        if (!value) {
            reading.fault = ConfigFileFault{static_cast<int>(at) + 1, expected.name,
                                            line ? std::optional<std::string>(*line) : std::nullopt};
            break;
        }
        reading.values.*expected.field = *value;
    }
    return reading;
}

}  // namespace settings
