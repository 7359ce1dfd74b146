// A desk with two network cards on two subnets, as technicians' laptops are: which card heard each
// converter, which converters cannot be reached where they are, which clash, and a list kept
// current with --watch.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/tools/lan_desk.h"

namespace {

using namespace landesk;

constexpr const char* kSecondDesk = "198.51.100.1";
constexpr const char* kSecondLan = "198.51.100.2";

// Heard through the first card: one at home in its subnet, one from another subnet altogether.
const std::string kAtHome = "mac=00:40:9d:00:00:21,ip=10.77.1.21,mask=255.255.255.0,name=Home,password=secret";
const std::string kStranger = "mac=00:40:9d:00:00:22,ip=10.20.30.40,mask=255.255.255.0,name=Stranger,password=secret";
// Heard through the second: two on one address, one on the address of the desk's card.
const std::string kTwinA = "mac=00:40:9d:00:00:31,ip=198.51.100.7,mask=255.255.255.0,name=Twin A,password=secret";
const std::string kTwinB = "mac=00:40:9d:00:00:32,ip=198.51.100.7,mask=255.255.255.0,name=Twin B,password=secret";
const std::string kSquatter = "mac=00:40:9d:00:00:33,ip=198.51.100.1,mask=255.255.255.0,name=Squatter,password=secret";
// Switched on late.
const std::string kLate = "mac=00:40:9d:00:00:34,ip=198.51.100.9,mask=255.255.255.0,name=Late,password=secret";
const std::string kLateRenamed =
    "mac=00:40:9d:00:00:34,ip=198.51.100.9,mask=255.255.255.0,name=Renamed,password=secret";

class TwoSubnets : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        if (IsSkipped()) return;
        m_secondLink = m_desk->ConnectTo(*m_lan, std::string(kSecondDesk) + "/24", std::string(kSecondLan) + "/24");
        ASSERT_NO_FATAL_FAILURE(Serve({kAtHome, kStranger}));
        m_second.emplace(ServeOnSecond({kTwinA, kTwinB, kSquatter}));
    }
    void TearDown() override {
        m_second.reset();
        DeskTest::TearDown();
    }

    testsupport::BackgroundProcess ServeOnSecond(const std::vector<std::string>& modules) {
        std::vector<std::string> argv{kSim, "--bind", kSecondLan};
        for (const std::string& module : modules) argv.insert(argv.end(), {"--module", module});
        testsupport::BackgroundProcess simulator = m_lan->Spawn(argv);
        EXPECT_TRUE(simulator.WaitForLine("ready", 10s)) << simulator.Output();
        return simulator;
    }

    std::string First() const { return m_deskLink + " 10.77.1.1/24"; }
    std::string Second() const { return m_secondLink + " 198.51.100.1/24"; }

    std::string m_secondLink;
    std::optional<testsupport::BackgroundProcess> m_second;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TwoSubnets, EachAnswerNamesItsCardAndWhatIsWrongWithIt) {
    const CommandResult text = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(text.exitCode, 0) << Shown(text);
    ASSERT_EQ(Lines(text.out).size(), 5u) << Shown(text);
    EXPECT_EQ(LineFor(text.out, "00:00:21"), "10.77.1.21\t00:40:9d:00:00:21\tHome\tTQ7 Converter\t" + First() + "\t");
    EXPECT_EQ(LineFor(text.out, "00:00:22"), "10.20.30.40\t00:40:9d:00:00:22\tStranger\tTQ7 Converter\t" + First() +
                                                 "\t10.20.30.40 is outside the subnet 10.77.1.0/24 of " + m_deskLink +
                                                 ", which heard it: nothing sent to it gets there.");
    EXPECT_TRUE(Has(LineFor(text.out, "00:00:33"), Second() + "\t198.51.100.1 is an address of this computer."))
        << Shown(text);
    // Whichever twin came second names the first; the summary names both.
    const std::string twins = LineFor(text.out, "00:00:31") + LineFor(text.out, "00:00:32");
    EXPECT_TRUE(Has(twins, "198.51.100.7 is also the address of 00:40:9d:00:00:3")) << Shown(text);
    EXPECT_TRUE(Has(text.err, "198.51.100.7 is also the address of 00:40:9d:00:00:3")) << Shown(text);

    const CommandResult json = Ctl({"discover", "--json", "--seconds", "1"});
    EXPECT_TRUE(Has(LineFor(json.out, "00:00:22"), R"("localAddress":"10.77.1.1","interface":{"name":")" + m_deskLink +
                                                       R"(","address":"10.77.1.1","prefixLength":24},)"))
        << Shown(json);
    EXPECT_TRUE(Has(LineFor(json.out, "00:00:22"),
                    R"("reachable":false,"unreachableReason":"10.20.30.40 is outside the subnet 10.77.1.0/24)"));
    EXPECT_TRUE(Has(LineFor(json.out, "00:00:21"),
                    R"("reachable":true,"conflicts":[],"moreConflicts":0,"conflictsWithThisComputer":false})"));
    EXPECT_TRUE(
        Has(LineFor(json.out, "00:00:33"), R"("conflicts":[],"moreConflicts":0,"conflictsWithThisComputer":true})"));

    // The list written at the end knows every clash, both ways.
    const CommandResult csv = Ctl({"discover", "--csv", "--seconds", "1"});
    EXPECT_EQ(csv.exitCode, 0) << Shown(csv);
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 6u) << Shown(csv);
    EXPECT_EQ(rows[0].substr(0, 48), "IP Address,MAC Address,Name,Converter,Interface,");
    EXPECT_TRUE(Has(LineFor(csv.out, "Twin A"), ",00:40:9d:00:00:32,no,\r")) << Shown(csv);
    EXPECT_TRUE(Has(LineFor(csv.out, "Twin B"), ",00:40:9d:00:00:31,no,\r")) << Shown(csv);
    EXPECT_TRUE(Has(LineFor(csv.out, "00:00:22"), ",answering,no,\"10.20.30.40 is outside")) << Shown(csv);

    const CommandResult query = Ctl({"query", "00:40:9d:00:00:22", "--json"});
    EXPECT_TRUE(Has(query.out, R"("reachable":false,"unreachableReason":"10.20.30.40 is outside)")) << Shown(query);
}

// The unit to readdress first: the one nothing sent to its address reaches.
TEST_F(TwoSubnets, APlanOfTheUnreachableHoldsThemAlone) {
    const CommandResult plan = Ctl({"plan", "--only-unreachable", "--seconds", "1"});
    EXPECT_EQ(plan.exitCode, 0) << Shown(plan);
    const std::vector<std::string> rows = Lines(plan.out);
    ASSERT_EQ(rows.size(), 2u) << Shown(plan);
    EXPECT_TRUE(rows[1].starts_with("00:40:9d:00:00:22,Stranger,10.20.30.40,")) << Shown(plan);

    const CommandResult throughSecond =
        Ctl({"plan", "--only-unreachable", "--seconds", "1", "--interface", m_secondLink});
    EXPECT_EQ(Lines(throughSecond.out).size(), 1u) << "the header alone\n" << Shown(throughSecond);
    EXPECT_EQ(throughSecond.exitCode, 3) << Shown(throughSecond);
}

TEST_F(TwoSubnets, NamedInterfacesAreTheOnlyOnesSearched) {
    const CommandResult second = Ctl({"discover", "--seconds", "1", "--interface", m_secondLink});
    EXPECT_EQ(second.exitCode, 0) << Shown(second);
    EXPECT_EQ(Sorted(Lines(second.out)).size(), 3u) << Shown(second);
    EXPECT_EQ(LineFor(second.out, "00:00:21"), "") << Shown(second);

    const CommandResult both =
        Ctl({"discover", "--seconds", "1", "--interface", m_secondLink, "--interface", m_deskLink});
    EXPECT_EQ(Lines(both.out).size(), 5u) << Shown(both);

    const CommandResult query = Ctl({"query", "00:40:9d:00:00:21", "--interface", m_secondLink}, {}, "0.01");
    EXPECT_EQ(query.exitCode, 3) << Shown(query);

    struct Case {
        std::vector<std::string> args;
        std::string named;
    } const cases[] = {
        {{"discover", "--interface", "eth9"}, "no usable interface 'eth9'"},
        {{"dhcp", "00:40:9d:00:00:21", "--interface", "eth9", "--password-stdin"}, "usable: lo, "},
        {{"discover", "--interface", "lo", "--loopback"}, "--loopback and --interface exclude each other"},
        {{"discover", "--csv", "--json"}, "--csv goes with neither"},
        {{"discover", "--watch", "--seconds", "2"}, "--seconds does not apply"},
    };
    for (const Case& c : cases) {
        const CommandResult refused = Ctl(c.args, "secret\n");
        EXPECT_EQ(refused.exitCode, 2) << Shown(refused);
        EXPECT_TRUE(Has(refused.err, c.named)) << Shown(refused);
        EXPECT_TRUE(Has(refused.err, "usable") == Has(c.named, "usable") ||
                    (Has(refused.err, m_deskLink) && Has(refused.err, m_secondLink)))
            << Shown(refused);
    }
}

TEST_F(TwoSubnets, WatchTellsWhatAppearsChangesAndFallsSilentUntilStopped) {
    setenv("TQ7_TIME_SCALE", "0.02", 1);  // a round of 100 ms
    testsupport::BackgroundProcess watch = m_desk->Spawn({kCtl, "discover", "--watch"});
    unsetenv("TQ7_TIME_SCALE");
    const auto event = [](const std::string& kind, const std::string& mac) {
        return [kind, mac](std::string_view line) {
            return line.starts_with(kind + "\t") && line.find(mac) != std::string_view::npos;
        };
    };
    ASSERT_TRUE(watch.WaitForLineWhere(event("appeared", "00:40:9d:00:00:22"), 10s)) << watch.Output();

    std::optional<testsupport::BackgroundProcess> late(ServeOnSecond({kLate}));
    EXPECT_TRUE(watch.WaitForLineWhere(event("appeared", "00:40:9d:00:00:34"), 10s)) << watch.Output();
    // Renamed: what changed is said, old and new, whether or not it fell silent meanwhile.
    late.reset();
    late.emplace(ServeOnSecond({kLateRenamed}));
    EXPECT_TRUE(watch.WaitForLineWhere(
        [](std::string_view line) { return line.ends_with("\tName: Late \u2192 Renamed"); }, 10s))
        << watch.Output();
    late.reset();
    EXPECT_TRUE(watch.WaitForLineWhere(event("silent", "00:40:9d:00:00:34"), 10s)) << watch.Output();
    EXPECT_EQ(watch.Stop(), 0) << watch.Output();
    std::size_t appeared = 0, changed = 0;
    for (const std::string& line : Lines(watch.Output())) {
        appeared += line.starts_with("appeared\t");
        // Only the renamed converter changed, but for a twin whose twin was heard after it.
        if (line.starts_with("appeared\t")) continue;
        if (line.find("00:40:9d:00:00:34") != std::string::npos)
            ++changed;
        else
            EXPECT_NE(line.find("\tSame Address As: none \u2192 "), std::string::npos) << line;
    }
    EXPECT_EQ(appeared, 6u) << watch.Output();
    EXPECT_GE(changed, 2u) << watch.Output();
}

// One MAC answering from two addresses, as a unit whose MAC was copied onto another: every output
// marks it, and the list kept current shows one row that keeps its address round after round.
class SharedMac : public DeskTest {};

TEST_F(SharedMac, BothAddressesAreMarkedAndAWatchedRowDoesNotFlip) {
    const std::string clone = "mac=00:40:9d:00:00:41,mask=255.255.255.0,name=Clone,password=secret,ip=";
    ASSERT_NO_FATAL_FAILURE(Serve({clone + "10.77.1.41", clone + "10.77.1.42"}));
    const CommandResult text = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(Lines(text.out).size(), 2u) << Shown(text);
    // Whichever came second names the first; the summary names one of them.
    EXPECT_TRUE(Has(text.out, "\tThe same MAC also answers from 10.77.1.4")) << Shown(text);
    EXPECT_TRUE(Has(text.err, ": The same MAC also answers from 10.77.1.4")) << Shown(text);

    const CommandResult json = Ctl({"discover", "--json", "--seconds", "1"});
    EXPECT_TRUE(Has(json.out, R"("conflictsWithThisComputer":false,"sameMacAt":["10.77.1.4)")) << Shown(json);

    // One row, with the address heard first, naming the other.
    const CommandResult csv = Ctl({"discover", "--csv", "--seconds", "1"});
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 2u) << Shown(csv);
    EXPECT_TRUE(rows[0].ends_with(",Address Of This Computer,Same MAC At\r")) << rows[0];
    const std::string shown = rows[1].substr(0, rows[1].find(','));
    EXPECT_TRUE(rows[1].ends_with(",no," + std::string(shown == "10.77.1.41" ? "10.77.1.42" : "10.77.1.41") + "\r"))
        << rows[1];

    setenv("TQ7_TIME_SCALE", "0.02", 1);  // a round of 100 ms
    testsupport::BackgroundProcess watch = m_desk->Spawn({kCtl, "discover", "--watch"});
    unsetenv("TQ7_TIME_SCALE");
    EXPECT_TRUE(watch.WaitForLineWhere(
        [](std::string_view line) {
            return line.starts_with("appeared\t10.77.1.4") &&
                   line.find("\tThe same MAC also answers from 10.77.1.4") != std::string_view::npos;
        },
        10s))
        << watch.Output();
    // Twenty rounds in which both answer, in whatever order.
    EXPECT_FALSE(watch.WaitForLineWhere([](std::string_view line) { return !line.starts_with("appeared"); }, 2s))
        << watch.Output();
    EXPECT_EQ(watch.Stop(), 0) << watch.Output();
    EXPECT_EQ(Lines(watch.Output()).size(), 1u) << watch.Output();
}

}  // namespace

namespace {

// A desk whose firewall keeps state and drops the rest, as several desktop distributions set it up.
// The answers come from port 2362 to the port the request left from; conntrack never saw them as
// replies to a datagram sent to a multicast group.
class StatefulFirewall : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        if (IsSkipped()) return;
        if (m_desk->Exec({kNft, "list", "ruleset"}).exitCode != 0) GTEST_SKIP() << "no nftables here";
        for (const char* command : {"add table inet filter",
                                    "add chain inet filter input { type filter hook input priority 0; policy drop; }",
                                    "add rule inet filter input ct state established,related accept",
                                    "add rule inet filter input iif lo accept"})
            ASSERT_EQ(Nft(command), 0) << command;
    }
    int Nft(const std::string& command) { return m_desk->Exec({kNft, command}).exitCode; }
    static constexpr const char* kNft = "/usr/sbin/nft";
};

TEST_F(StatefulFirewall, DropsTheAnswersUntilTheDocumentedRuleLetsThemIn) {
    ASSERT_NO_FATAL_FAILURE(Serve({kAtHome}));
    const CommandResult dropped = Ctl({"discover", "--verbose", "--seconds", "1"});
    EXPECT_EQ(dropped.exitCode, 0) << Shown(dropped);
    EXPECT_EQ(dropped.out, "") << Shown(dropped);
    EXPECT_TRUE(Has(dropped.err, "a firewall that drops UDP\ntq7ctl: datagrams from port 2362 is the likely cause"))
        << Shown(dropped);

    // The rule the manual page and the README give.
    ASSERT_EQ(Nft("add rule inet filter input udp sport 2362 accept"), 0);
    const CommandResult found = Ctl({"discover", "--verbose", "--seconds", "1"});
    EXPECT_EQ(LineFor(found.out, "00:40:9d:00:00:21").substr(0, 10), "10.77.1.21") << Shown(found);
    EXPECT_FALSE(Has(found.err, "firewall")) << Shown(found);
}

}  // namespace
