/*
 * Tests ExpandTargets, which turns target strings into distinct IPv4 addresses in the order
 * written, or into an error and no addresses at all. A target is an address, an A/N block, an A-B
 * range or a range ending in a last octet, or an @FILE naming a file with one target per line.
 * Blocks leave out the network and broadcast addresses except for /31 and /32, and later repeats
 * are dropped. The first TargetRules member admits the loopback block. The TargetFile fixture
 * writes such files to a per-process temporary path.
 */
#include "lan_list/targets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "text/ipv4.h"

namespace {

using lanlist::ExpandTargets;
using lanlist::TargetRules;

std::vector<std::string> Texts(const std::vector<std::uint32_t>& addresses) {
    std::vector<std::string> texts;
    for (const std::uint32_t address : addresses) texts.push_back(text::Ipv4Text(address));
    return texts;
}

struct Taken {
    std::vector<std::string> targets;
    // Expected number of addresses and the first and last of them, as text.
    std::size_t count;
    std::string first, last;
};

TEST(Targets, EachFormStandsForItsAddressesEachOnceInTheOrderWritten) {
    const std::vector<Taken> cases{
        {{"10.2.0.7"}, 1, "10.2.0.7", "10.2.0.7"},
        {{"10.2.0.0/24"}, 254, "10.2.0.1", "10.2.0.254"},
        {{"10.2.0.77/24"}, 254, "10.2.0.1", "10.2.0.254"},  // the block the address lies in
        {{"10.2.0.0/30"}, 2, "10.2.0.1", "10.2.0.2"},
        {{"10.2.0.0/31"}, 2, "10.2.0.0", "10.2.0.1"},  // no network or broadcast address to leave out
        {{"10.2.0.9/32"}, 1, "10.2.0.9", "10.2.0.9"},
        {{"10.2.0.0/16"}, 65534, "10.2.0.1", "10.2.255.254"},
        {{"10.2.0.250-10.2.1.3"}, 10, "10.2.0.250", "10.2.1.3"},
        {{"10.2.0.10-40"}, 31, "10.2.0.10", "10.2.0.40"},
        {{"10.2.0.5", "10.2.0.0/29", "10.2.0.6"}, 6, "10.2.0.5", "10.2.0.6"},
    };
    for (const Taken& taken : cases) {
        SCOPED_TRACE(taken.targets.front());
        const auto expanded = ExpandTargets(taken.targets, {});
        EXPECT_EQ(expanded.error, "");
        const std::vector<std::string> texts = Texts(expanded.addresses);
        ASSERT_EQ(texts.size(), taken.count);
        EXPECT_EQ(texts.front(), taken.first);
        EXPECT_EQ(texts.back(), taken.last);
    }
}

TEST(Targets, RefusedTargetsAreNamedWithWhyAndGiveNoAddress) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"10.2.0", "target \"10.2.0\": expected an address, a block (A/N), a range (A-B) or @FILE"},
        {"10.0.0.0/15", "target \"10.0.0.0/15\": a block is an address, '/' and a prefix length from 16 to 32"},
        {"10.0.0.0/33", "target \"10.0.0.0/33\": a block is an address, '/' and a prefix length from 16 to 32"},
        {"10.2.0.9-10.2.0.8", "target \"10.2.0.9-10.2.0.8\": the range ends before it begins"},
        {"10.2.0.9-256",
         "target \"10.2.0.9-256\": a range is two addresses, or an address and a last octet, "
         "joined by '-'"},
        {"10.0.0.0-10.1.0.0", "target \"10.0.0.0-10.1.0.0\": it holds more than 65536 addresses"},
        {"0.0.0.1", "target \"0.0.0.1\": 0.0.0.0/8 is no address of a host"},
        {"126.255.255.250-127.0.0.1",
         "target \"126.255.255.250-127.0.0.1\": 127.0.0.0/8 is this computer's loopback (give --loopback to ask "
         "simulated converters there)"},
        {"224.0.5.128", "target \"224.0.5.128\": 224.0.0.0/4 is multicast"},
        {"239.255.0.0/16", "target \"239.255.0.0/16\": 224.0.0.0/4 is multicast"},
        {"255.255.255.255", "target \"255.255.255.255\": 255.255.255.255 is the broadcast address"},
        {"@/nonexistent/targets", "target file \"/nonexistent/targets\" cannot be read"},
    };
    for (const auto& [target, error] : cases) {
        // A valid target comes before each bad one, yet the result is empty: one refused target
        // discards everything.
        const auto expanded = ExpandTargets(std::vector<std::string>{"10.9.9.9", target}, {});
        EXPECT_EQ(expanded.error, error);
        EXPECT_TRUE(expanded.addresses.empty()) << target;
    }
    EXPECT_EQ(ExpandTargets(std::vector<std::string>{"127.0.0.1"}, TargetRules{true}).addresses.size(), 1u);
}

TEST(Targets, MoreThanTheMostDistinctAddressesIsRefusedButRepeatsCountOnce) {
    // The repeated /16 counts once: 65534 addresses plus the /31's 2 gives exactly 65536, the
    // limit.
    EXPECT_EQ(ExpandTargets(std::vector<std::string>{"10.2.0.0/16", "10.2.0.0/16", "10.3.0.0/31"}, {}).addresses.size(),
              65536u);
    // A /29 adds 6 hosts to 65534, giving 65540, over the limit.
    const auto over = ExpandTargets(std::vector<std::string>{"10.2.0.0/16", "10.3.0.0/29"}, {});
    EXPECT_EQ(over.error, "the targets hold more than 65536 distinct addresses, the most one search asks");
    EXPECT_TRUE(over.addresses.empty());
}

class TargetFile : public ::testing::Test {
protected:
    // Removes the file after each test so runs do not see each other's content.
    void TearDown() override { std::remove(m_path.c_str()); }
    std::string Write(const std::string& content) {
        std::ofstream(m_path) << content;
        // Each call overwrites the same file; the returned "@path" is the form ExpandTargets reads
        // as a file target.
        return "@" + m_path;
    }
    std::string m_path = ::testing::TempDir() + "targets-" + std::to_string(getpid()) + ".txt";
};

TEST_F(TargetFile, OneTargetALineWithCommentsAndBlankLines) {
    // Comment lines and blank lines are skipped; leading spaces, a trailing "#" comment and "\r"
    // are trimmed.
    const std::string file = Write("# plant north\n10.2.0.7\n\n  10.2.1.0/30  # the press line\r\n10.2.2.5-6\n");
    const auto expanded = ExpandTargets(std::vector<std::string>{file}, {});
    EXPECT_EQ(expanded.error, "");
    EXPECT_EQ(Texts(expanded.addresses),
              (std::vector<std::string>{"10.2.0.7", "10.2.1.1", "10.2.1.2", "10.2.2.5", "10.2.2.6"}));
}

TEST_F(TargetFile, ABadLineIsNamedByItsNumber) {
    const std::string file = Write("10.2.0.7\n# fine\n10.2.0.300\n");
    // Line numbers count every line, comments included, and the message names the path without the
    // '@'.
    EXPECT_EQ(ExpandTargets(std::vector<std::string>{file}, {}).error,
              m_path + " line 3: target \"10.2.0.300\": expected an address, a block (A/N), a range (A-B) or @FILE");
    const std::string nested = Write("@other\n");
    // An @ line inside a file is refused, so files do not nest.
    EXPECT_EQ(ExpandTargets(std::vector<std::string>{nested}, {}).error,
              m_path + " line 1: target \"@other\": a file cannot name another file");
}

}  // namespace
