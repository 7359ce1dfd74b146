// Addresses as text: what each reading accepts, and that what it reads is written back the same.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/ipv4.h"
#include "text/mac.h"

namespace {

using text::LeadingZeros;

// What one reading of a text makes of it, written back as text; nothing when it refuses the text.
using Reading = std::optional<std::string> (*)(std::string_view typed);

struct Case {
    std::string_view typed;
    std::optional<std::string> narrow;  // by the narrower of the rule's two readings
    std::optional<std::string> wide;    // by the wider one
};

// Runs every case through both readings and names the typed text in each failure, so one table
// shows where the two readings part and a failing row can be found.
void ExpectReadings(std::span<const Case> cases, Reading narrow, Reading wide) {
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(c.typed), c.narrow) << "'" << c.typed << "'";
        EXPECT_EQ(wide(c.typed), c.wide) << "'" << c.typed << "'";
    }
}

template <LeadingZeros leadingZeros>
std::optional<std::string> Ipv4Read(std::string_view typed) {
    const auto address = text::ParseIpv4(typed, leadingZeros);
    return address ? std::optional(text::Ipv4Text(*address)) : std::nullopt;
}

TEST(Ipv4, LeadingZerosAreRefusedOrWhereAFieldReadsTheTextDropped) {
    // Besides leading zeros, both readings refuse a field above 255, three or five fields, an
    // empty field, a sign or a space, hex, a bare number and a NUL inside the text. That view is 8
    // bytes long, so the NUL is really part of it.
    const Case cases[] = {
        {"192.168.1.10", "192.168.1.10", "192.168.1.10"},
        {"0.0.0.0", "0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255", "255.255.255.255"},
        {"010.001.000.009", std::nullopt, "10.1.0.9"},
        {"1.2.3.00", std::nullopt, "1.2.3.0"},
        {"1.2.3.0004", std::nullopt, std::nullopt},  // four digits either way
        {"256.1.1.1", std::nullopt, std::nullopt},
        {"1.1.1.256", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"1.2.3.4.5", std::nullopt, std::nullopt},
        {"1.2.3.4.", std::nullopt, std::nullopt},
        {"1..3.4", std::nullopt, std::nullopt},
        {" 1.2.3.4", std::nullopt, std::nullopt},
        {"+1.2.3.4", std::nullopt, std::nullopt},
        {"1.2.3.0x4", std::nullopt, std::nullopt},
        {"16909060", std::nullopt, std::nullopt},
        {std::string_view("1.2.3.4\0", 8), std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    ExpectReadings(cases, Ipv4Read<LeadingZeros::kRefused>, Ipv4Read<LeadingZeros::kDropped>);

    // ParseIpv4 with its default rule. Copying the value's bytes out, instead of comparing the
    // integer, makes the check hold on hosts of either byte order.
    const std::uint32_t address = *text::ParseIpv4("10.77.1.254");
    std::array<std::uint8_t, 4> inMemory{};
    std::memcpy(inMemory.data(), &address, sizeof address);
    EXPECT_EQ(inMemory, (std::array<std::uint8_t, 4>{10, 77, 1, 254}));  // network order
}

TEST(Mac, SixHexPairsJoinedByColonsOrHyphensOrNotAtAllAreWrittenLowerCaseWithColons) {
    struct MacCase {
        std::string_view typed;
        std::optional<std::string> read;
    };
    // Separators must be all colons, all hyphens or absent. Dots, mixed separators, a non-hex
    // digit, pairs out of step, a trailing separator, 11 or 13 digits and a 0x prefix are refused.
    const MacCase cases[] = {
        {"00:40:9d:ab:cd:ef", "00:40:9d:ab:cd:ef"},
        {"00:40:9D:aB:Cd:EF", "00:40:9d:ab:cd:ef"},
        {"00-40-9D-AB-CD-EF", "00:40:9d:ab:cd:ef"},
        {"00409dABcdef", "00:40:9d:ab:cd:ef"},
        {"FF:FF:FF:FF:FF:FF", "ff:ff:ff:ff:ff:ff"},
        {"00:40-9d:ab:cd:ef", std::nullopt},
        {"00-40:9d:ab:cd:ef", std::nullopt},
        {"00.40.9d.ab.cd.ef", std::nullopt},
        {"00:40:9d:ab:cd:eg", std::nullopt},
        {"0:40:9d:ab:cd:ef0", std::nullopt},
        {"00:40:9d:ab:cd:ef:", std::nullopt},
        {"00409dabcde", std::nullopt},
        {"00409dabcdef0", std::nullopt},
        {"00409dabcdeg", std::nullopt},
        {"0x409dabcdef", std::nullopt},
        {"", std::nullopt},
    };
    for (const MacCase& c : cases) {
        const auto mac = text::ParseMac(c.typed);
        EXPECT_EQ(mac ? std::optional(text::MacText(*mac)) : std::nullopt, c.read) << c.typed;
    }
    // A Mac keeps the text's byte order, with the first pair in element 0.
    EXPECT_EQ(text::ParseMac("01:02:03:0a:0b:0c"), (text::Mac{0x01, 0x02, 0x03, 0x0a, 0x0b, 0x0c}));
}

}  // namespace
