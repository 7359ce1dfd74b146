/*
 * Table tests for the argument parsers: MAC addresses, IPv4 addresses, positive and whole numbers,
 * and the time scale. Each test walks a list of input text and expected result, where nullopt
 * means the text must be refused. On failure it prints the input between quotes, so a stray
 * leading or trailing space shows.
 */
#include "tools/tq7ctl/common/arguments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string_view>

namespace tq7ctl {
namespace {

// One MAC case. An empty expected value means ParseMac must refuse the text.
struct MacCase {
    std::string_view text;
    std::optional<Mac> expected;
};

TEST(ParseMac, AcceptsSixHexPairsWithOneKindOfSeparator) {
    // The mixed-case hex here is the same value as lower case. The first three cases show that
    // case does not matter in the input either.
    const Mac sample{0x00, 0x40, 0x9d, 0xab, 0xCD, 0xef};
    const Mac every{0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    // Only three forms are accepted: six two-digit pairs joined all by colons, six joined all by
    // hyphens, or twelve bare hex digits. Mixed separators, dots, a misplaced pair boundary
    // ("0:40...ef0"), five or seven pairs, a non-hex digit and surrounding spaces are all refused.
    const MacCase cases[] = {
        {"00:40:9d:ab:cd:ef", sample},
        {"00-40-9D-AB-CD-EF", sample},
        {"00:40:9D:aB:Cd:eF", sample},
        {"FF:FF:FF:FF:FF:FF", every},  // the parser passes it on; the engine refuses to address it
        {"", std::nullopt},
        {"00:40:9d:ab:cd", std::nullopt},
        {"00:40:9d:ab:cd:ef:01", std::nullopt},
        {"00:40:9d:ab:cd:e", std::nullopt},
        {"0:40:9d:ab:cd:ef0", std::nullopt},
        {"00:40-9d:ab:cd:ef", std::nullopt},
        {"00.40.9d.ab.cd.ef", std::nullopt},
        {"0040:9d:ab:cd:ef:", std::nullopt},
        {"00:40:9d:ab:cd:eg", std::nullopt},
        {"00:40:9d:ab:cd:ef ", std::nullopt},
        {" 0:40:9d:ab:cd:ef", std::nullopt},
        {"00409dabcdef", sample},  // as labels print it
    };
    for (const MacCase& c : cases) EXPECT_EQ(ParseMac(c.text), c.expected) << "'" << c.text << "'";
}

struct Ipv4Case {
    std::string_view text;
    std::optional<std::array<std::uint8_t, 4>> octets;  // first octet first in memory
};

// Only four dotted decimal octets from 0 to 255 are accepted, each without a sign, leading zero,
// hex prefix or surrounding space.
TEST(ParseIpv4, AcceptsFourDecimalOctetsInNetworkOrder) {
    using Octets = std::array<std::uint8_t, 4>;
    // The refused list covers an octet past 255, three or five parts, an empty part at either end
    // or in the middle, leading zeros ("01", "0004"), signs, hex, letters, a trailing space, and a
    // single bare number like "16909060".
    const Ipv4Case cases[] = {
        {"192.168.1.10", Octets{192, 168, 1, 10}},
        {"0.0.0.0", Octets{0, 0, 0, 0}},
        {"255.255.255.255", Octets{255, 255, 255, 255}},
        {"10.0.255.1", Octets{10, 0, 255, 1}},
        {"256.1.1.1", std::nullopt},
        {"1.1.1.256", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"01.2.3.4", std::nullopt},
        {"1.2.3.0x4", std::nullopt},
        {"1.2.3.1000", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"", std::nullopt},
        {"16909060", std::nullopt},
    };
    for (const Ipv4Case& c : cases) {
        const auto address = ParseIpv4(c.text);
        ASSERT_EQ(address.has_value(), c.octets.has_value()) << "'" << c.text << "'";
        if (!address) continue;
        Octets inMemory;
        std::memcpy(inMemory.data(), &*address, 4);
        EXPECT_EQ(inMemory, *c.octets) << "'" << c.text << "'";
    }
}

TEST(ParseNumbers, PositiveIntegersAndTimeScales) {
    // Positive integers run from 1 up to the int maximum 2147483647. One past it overflows and is
    // refused, as are 0, any sign, a suffix, a leading space, a fraction and empty text.
    const std::pair<std::string_view, std::optional<int>> integers[] = {
        {"1", 1},
        {"3", 3},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"+3", std::nullopt},
        {"3s", std::nullopt},
        {"", std::nullopt},
        {" 3", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : integers) EXPECT_EQ(ParsePositiveInt(text), expected) << "'" << text << "'";
    // A count may be 0; otherwise it is read alike.
    EXPECT_EQ(ParseWholeNumber("0"), 0);
    // ParseWholeNumber is held to the same table, except that "0" gives 0 instead of nothing.
    for (const auto& [text, expected] : integers)
        if (text != "0") {
            EXPECT_EQ(ParseWholeNumber(text), expected) << "'" << text << "'";
        }

    // A time scale must be a finite positive decimal from 0.001 to 1000 inclusive. "1e-400"
    // underflows and is refused, and "0.0009" and "1001" fall just outside the range. A sign, inf,
    // nan and trailing text are refused too.
    const std::pair<std::string_view, std::optional<double>> scales[] = {
        {"1", 1.0},
        {"0.01", 0.01},
        {"2e-3", 0.002},
        {"10", 10.0},
        {"0", std::nullopt},
        {"-0.5", std::nullopt},
        {"+1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"0.01x", std::nullopt},
        {"1e-400", std::nullopt},
        // Beyond a thousandfold every wait ends at once or never ends.
        {"0.001", 0.001},
        {"1000", 1000.0},
        {"1e18", std::nullopt},
        {"1001", std::nullopt},
        {"0.0009", std::nullopt},
    };
    for (const auto& [text, expected] : scales) EXPECT_EQ(ParseTimeScale(text), expected) << "'" << text << "'";
}

}  // namespace
}  // namespace tq7ctl
