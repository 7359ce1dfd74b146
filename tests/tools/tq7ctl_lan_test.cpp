// The built tool against simulated converters at the desk (see lan_desk.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/lan_desk.h"

namespace {

using namespace std::chrono_literals;
using testsupport::CommandResult;
using namespace landesk;

using Tq7ctlOnTheLan = DeskTest;

// Three converters that differ in every field the simulator can send. The first has a name that
// needs escaping, with a Latin-1 "é", the second leaves its model to the model table, the third
// sends its port count.
const std::string kBench =
    "mac=00:40:9d:00:00:01,ip=10.77.1.21,mask=255.255.255.0,gateway=10.77.1.254,dns=10.77.1.53,"
    "name=Bench \"A\" \\\\ caf\xe9\tend,domain=lab.test,firmware=82000856_F,hwtype=17,hwrev=3,"
    "realport=771,password=secret";
// Leaves its model empty and sends hwtype 0, so kShelfFields expects the model name and port count
// of 2 to come from the model table. It also sends dhcp=1, which set-network later has to clear.
const std::string kShelf =
    "mac=00:40:9d:00:00:02,ip=10.77.1.22,mask=255.255.0.0,gateway=10.77.0.1,name=Shelf,model=,hwtype=0,"
    "hwrev=1,firmware=1.0,dhcp=1,realport=1027,password=secret";
// Names its model and port count itself, so kRackFields echoes "TQ7 Box" and 4. The realPortPort
// of 771 that kRackFields expects is not in this string.
const std::string kRack =
    "mac=00:40:9d:00:00:03,ip=10.77.1.23,mask=255.255.255.0,gateway=10.77.1.254,dns=10.77.1.53,name=Rack 3,"
    "domain=lab.test,model=TQ7 Box,ports=4,hwtype=5,hwrev=2,firmware=2.1,password=secret";

const std::string kBenchFields =
    R"("present":8191,"mac":"00:40:9d:00:00:01","ipAddress":"10.77.1.21",)"
    R"("subnetMask":"255.255.255.0","gateway":"10.77.1.254","dnsAddress":"10.77.1.53","dhcpEnabled":0,)"
    R"("realPortPort":771,"name":"Bench \"A\" \\ caf\u00e9\tend","domain":"lab.test","hardwareType":17,)"
    R"("hardwareRevision":3,"firmware":"82000856_F","modelName":"Digi Connect ME","portCount":0,"advisory":0,)"
    R"("extPresent":0,"ext224Length":0,"ext224":"","ext225":0,"ext227":0,"ext228":0,"ext229Length":0,)"
    R"("ext229":"","ext230":0)";
const std::string kShelfFields =
    R"("present":16383,"mac":"00:40:9d:00:00:02","ipAddress":"10.77.1.22",)"
    R"("subnetMask":"255.255.0.0","gateway":"10.77.0.1","dnsAddress":"0.0.0.0","dhcpEnabled":1,)"
    R"("realPortPort":1027,"name":"Shelf","domain":"","hardwareType":0,"hardwareRevision":1,"firmware":"1.0",)"
    R"("modelName":"PortServer TS 2 MEI","portCount":2,"advisory":0,"extPresent":0,"ext224Length":0,)"
    R"("ext224":"","ext225":0,"ext227":0,"ext228":0,"ext229Length":0,"ext229":"","ext230":0)";
const std::string kRackFields =
    R"("present":16383,"mac":"00:40:9d:00:00:03","ipAddress":"10.77.1.23",)"
    R"("subnetMask":"255.255.255.0","gateway":"10.77.1.254","dnsAddress":"10.77.1.53","dhcpEnabled":0,)"
    R"("realPortPort":771,"name":"Rack 3","domain":"lab.test","hardwareType":5,"hardwareRevision":2,)"
    R"("firmware":"2.1","modelName":"TQ7 Box","portCount":4,"advisory":0,"extPresent":0,"ext224Length":0,)"
    R"("ext224":"","ext225":0,"ext227":0,"ext228":0,"ext229Length":0,"ext229":"","ext230":0)";

// An answer's JSON line as discover and query print it: heard through `link` at `local`/24,
// reachable there and clashing with nobody.
std::string Heard(const std::string& fields, const std::string& link, const std::string& local = "10.77.1.1") {
    // Built by concatenation, so a test that expects anything other than reachable and
    // conflict-free takes this line and patches it with replace, rather than writing a second
    // builder.
    return R"({"localAddress":")" + local + R"(","interface":{"name":")" + link + R"(","address":")" + local +
           R"(","prefixLength":24},"askedAt":null,)" + fields +
           R"(,"reachable":true,"conflicts":[],"moreConflicts":0,"conflictsWithThisComputer":false})";
}

// Asks for all three at once, so any field lost or swapped between converters shows up as a
// mismatch of whole lines.
TEST_F(Tq7ctlOnTheLan, DiscoverPrintsEveryConverterOnceWithEveryField) {
    ASSERT_NO_FATAL_FAILURE(Serve({kBench, kShelf, kRack}));

    const CommandResult json = Ctl({"discover", "--json", "--seconds", "1"});
    EXPECT_EQ(json.exitCode, 0) << Shown(json);
    // Both sides are sorted because the order in which answers arrive is not fixed; only the set
    // of lines is checked.
    EXPECT_EQ(Sorted(Lines(json.out)), Sorted({Heard(kBenchFields, m_deskLink), Heard(kShelfFields, m_deskLink),
                                               Heard(kRackFields, m_deskLink)}))
        << Shown(json);

    const CommandResult text = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(text.exitCode, 0) << Shown(text);
    // Text columns are IP, MAC, name, model and interface, then an empty reason column for a
    // reachable unit. In the name, the backslash is doubled, é is re-encoded as UTF-8 (\xc3\xa9),
    // and the tab is written as the four characters \x09 so it cannot split a column.
    EXPECT_EQ(Sorted(Lines(text.out)),
              Sorted({"10.77.1.21\t00:40:9d:00:00:01\tBench \"A\" \\\\ caf\xc3\xa9\\x09end\tTQ7 Converter\t" +
                          m_deskLink + " 10.77.1.1/24\t",
                      "10.77.1.22\t00:40:9d:00:00:02\tShelf\tPortServer TS 2 MEI\t" + m_deskLink + " 10.77.1.1/24\t",
                      "10.77.1.23\t00:40:9d:00:00:03\tRack 3\tTQ7 Box\t" + m_deskLink + " 10.77.1.1/24\t"}))
        << Shown(text);
}

// A converter whose answer comes twice to one request (a duplicated datagram, a flood) is one line.
TEST_F(Tq7ctlOnTheLan, DiscoverListsAConverterAnsweringTwiceOnce) {
    // The same module listed twice makes two answers with one MAC and one IP. Unlike the
    // shared-MAC case with two IPs, this must collapse to a single line.
    ASSERT_NO_FATAL_FAILURE(Serve({kShelf, kShelf}));
    const CommandResult text = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(text.exitCode, 0) << Shown(text);
    EXPECT_EQ(Lines(text.out), std::vector<std::string>{"10.77.1.22\t00:40:9d:00:00:02\tShelf\tPortServer TS 2 MEI\t" +
                                                        m_deskLink + " 10.77.1.1/24\t"})
        << Shown(text);
}

// On a terminal the same lines as a table: each column starts at one place, whatever the names.
TEST_F(Tq7ctlOnTheLan, DiscoverAlignsItsColumnsOnATerminal) {
    ASSERT_NO_FATAL_FAILURE(Serve({kBench, kShelf, kRack}));
    // Running through script gives the tool a pseudo-terminal on stdout. --return passes its exit
    // code through, and the typescript goes to /dev/null.
    const std::string command = std::string(kCtl) + " discover --seconds 1";
    const CommandResult result =
        m_desk->Exec({"/usr/bin/script", "--quiet", "--return", "--command", command, "/dev/null"}, {}, 60s);
    EXPECT_EQ(result.exitCode, 0) << Shown(result);
    std::vector<std::size_t> interfaceColumns;
    for (std::string line : Lines(result.out)) {
        // The terminal turns each newline into CR LF, so the CR is dropped before columns are
        // measured.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // On a terminal, columns are padded with spaces instead of separated by tabs.
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        const std::size_t at = line.find(m_deskLink + " 10.77.1.1/24");
        ASSERT_NE(at, std::string::npos) << line;
        // Characters before it, not bytes: the bench's name holds an e with an accent.
        interfaceColumns.push_back(static_cast<std::size_t>(
            std::count_if(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; })));
    }
    ASSERT_EQ(interfaceColumns.size(), 3u) << Shown(result);
    // Aligned means the interface column starts at the same character count on all three lines.
    EXPECT_EQ(std::count(interfaceColumns.begin(), interfaceColumns.end(), interfaceColumns[0]), 3) << Shown(result);
}

// Nothing on stdout, and on stderr the likely cause, without --verbose having to ask.
TEST_F(Tq7ctlOnTheLan, DiscoverWithNobodyThereSaysSoAndWhy) {
    // The silent flag keeps the module from answering, so discover hears nothing and must still
    // exit 0.
    ASSERT_NO_FATAL_FAILURE(Serve({kBench + ",silent"}));
    const CommandResult result = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(result.exitCode, 0) << Shown(result);
    EXPECT_EQ(result.out, "");
    // The hint appears without --verbose.
    EXPECT_TRUE(result.err.starts_with("tq7ctl: nothing answered.")) << Shown(result);
    EXPECT_NE(result.err.find("firewall"), std::string::npos) << Shown(result);
}

TEST_F(Tq7ctlOnTheLan, QueryPrintsTheOneConverterAsDiscoverDoes) {
    ASSERT_NO_FATAL_FAILURE(Serve({kBench, kShelf, kRack}));

    // An upper-case MAC and, below, one with dashes are both accepted; output is always lower case
    // with colons.
    const CommandResult json = Ctl({"query", "00:40:9D:00:00:02", "--json"});
    EXPECT_EQ(json.exitCode, 0) << Shown(json);
    // Exactly one line, identical to the discover line for the same unit.
    EXPECT_EQ(json.out, Heard(kShelfFields, m_deskLink) + "\n");

    const CommandResult text = Ctl({"query", "00-40-9d-00-00-01"});
    EXPECT_EQ(text.exitCode, 0) << Shown(text);
    EXPECT_EQ(text.out, "10.77.1.21\t00:40:9d:00:00:01\tBench \"A\" \\\\ caf\xc3\xa9\\x09end\tTQ7 Converter\t" +
                            m_deskLink + " 10.77.1.1/24\t\n");

    // The third argument sets TQ7_TIME_SCALE, as the usage case with "-1" shows. 0.01 shortens the
    // deadline so the unanswered query ends quickly with exit 3.
    const CommandResult nobody = Ctl({"query", "00:40:9d:00:00:09"}, {}, "0.01");
    EXPECT_EQ(nobody.exitCode, 3) << Shown(nobody);
    EXPECT_EQ(nobody.out, "");
    EXPECT_NE(nobody.err.find("no answer from 00:40:9d:00:00:09"), std::string::npos) << Shown(nobody);
}

TEST_F(Tq7ctlOnTheLan, SetNetworkMovesTheConverterToItsNewAddress) {
    ASSERT_NO_FATAL_FAILURE(Serve({kBench, kShelf, kRack}));

    // The arguments go MAC, IP, mask, gateway, and the password comes on stdin.
    const CommandResult set =
        Ctl({"set-network", "00:40:9d:00:00:02", "10.77.1.99", "255.255.255.128", "10.77.1.126", "--password-stdin"},
            "secret\n");
    EXPECT_EQ(set.exitCode, 0) << Shown(set);
    // Success is reported on stdout with the converter's own flag, code and message.
    EXPECT_EQ(set.out, "00:40:9d:00:00:02 accepted the request: result flag 0, error code 0, message: Success\n");

    const CommandResult after = Ctl({"discover", "--json", "--seconds", "1"});
    const std::string shelf = LineFor(after.out, "00:40:9d:00:00:02");
    EXPECT_NE(shelf.find(R"("ipAddress":"10.77.1.99","subnetMask":"255.255.255.128","gateway":"10.77.1.126")"),
              std::string::npos)
        << Shown(after);
    // The shelf started with DHCP on; setting a fixed address must turn it off.
    EXPECT_NE(shelf.find(R"("dhcpEnabled":0)"), std::string::npos) << shelf;
    // The other two units must be left exactly as they were.
    EXPECT_EQ(LineFor(after.out, "00:40:9d:00:00:01"), Heard(kBenchFields, m_deskLink));
    EXPECT_EQ(LineFor(after.out, "00:40:9d:00:00:03"), Heard(kRackFields, m_deskLink));
}

TEST_F(Tq7ctlOnTheLan, DhcpTurnsOnDhcpWithTheLongestPassword) {
    // 255 characters is the longest password accepted; the usage test refuses 256.
    const std::string password(255, 'k');
    ASSERT_NO_FATAL_FAILURE(Serve({kRack + ",password=" + password}));

    // The CR LF ending must be stripped whole. Otherwise the password would carry a 256th
    // character and either be refused or fail to match. --password-stdin is also placed before the
    // MAC here, to show options may precede it.
    const CommandResult dhcp = Ctl({"dhcp", "--password-stdin", "00:40:9d:00:00:03"}, password + "\r\n");
    EXPECT_EQ(dhcp.exitCode, 0) << Shown(dhcp);
    EXPECT_EQ(dhcp.out, "00:40:9d:00:00:03 accepted the request: result flag 0, error code 0, message: Success\n");

    const CommandResult query = Ctl({"query", "00:40:9d:00:00:03", "--json"});
    EXPECT_NE(query.out.find(R"("dhcpEnabled":1)"), std::string::npos) << Shown(query);
}

// Asked by address, DHCP with a reboot reboots it there, finds it again by its MAC through the
// group (the server chooses its address) and then asks it at the address it reports.
TEST_F(Tq7ctlOnTheLan, DhcpByAddressWithARebootFindsTheConverterAtTheAddressItReports) {
    // The module's IP equals the simulator's bound address, so after the reboot it answers where
    // it was asked. --log-requests lets the test read which requests arrived.
    ASSERT_NO_FATAL_FAILURE(
        Serve({"mac=00:40:9d:00:00:04,ip=" + std::string(kLanAddress) + ",mask=255.255.255.0,name=Far,password=secret"},
              {"--bind", kLanAddress, "--reboot-silence", "1", "--log-requests"}));
    // --to addresses the unit by IP. The 0.05 time scale keeps the wait for the one-second reboot
    // silence short.
    const CommandResult dhcp =
        Ctl({"dhcp", "--to", kLanAddress, "--reboot", "--password-stdin", "00:40:9d:00:00:04"}, "secret\n", "0.05");
    EXPECT_EQ(dhcp.exitCode, 0) << Shown(dhcp);
    const std::vector<std::string> lines = Lines(dhcp.out);
    // Five lines in order: accepted DHCP, accepted reboot, waiting, answered again, and the
    // address reported.
    ASSERT_EQ(lines.size(), 5u) << Shown(dhcp);
    EXPECT_EQ(lines[0], "00:40:9d:00:00:04 accepted the request: result flag 0, error code 0, message: Success");
    EXPECT_EQ(lines[1], "00:40:9d:00:00:04 accepted the reboot: result flag 0, error code 0, message: Success");
    EXPECT_EQ(lines[2], "waiting for 00:40:9d:00:00:04 to answer again");
    // rfind with position 0 matches only at the start, so this is a prefix test; the elapsed time
    // varies.
    EXPECT_EQ(lines[3].rfind("00:40:9d:00:00:04 answered again after ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "00:40:9d:00:00:04 answers at " + std::string(kLanAddress));
    // The simulator's own log must confirm that both the DHCP request and the reboot reached it.
    for (const std::string request : {"request dhcp 00:40:9d:00:00:04 on", "request reboot 00:40:9d:00:00:04"})
        EXPECT_TRUE(m_simulator->WaitForLineWhere([&](std::string_view line) { return line.starts_with(request); }, 5s))
            << request << "\n"
            << m_simulator->Output();
}

TEST_F(Tq7ctlOnTheLan, RebootWaitReportsWhenTheConverterAnswersAgain) {
    // The reboot silence of 1 second makes the first queries after the reboot go unanswered.
    ASSERT_NO_FATAL_FAILURE(Serve({kBench}, {"--bind", kLanAddress, "--reboot-silence", "1"}));

    const CommandResult reboot = Ctl({"reboot", "00:40:9d:00:00:01", "--password-stdin", "--wait"}, "secret\n", "0.05");
    EXPECT_EQ(reboot.exitCode, 0) << Shown(reboot);
    const std::vector<std::string> lines = Lines(reboot.out);
    ASSERT_EQ(lines.size(), 3u) << Shown(reboot);
    EXPECT_EQ(lines[0], "00:40:9d:00:00:01 accepted the request: result flag 0, error code 0, message: Success");
    EXPECT_EQ(lines[1], "waiting for 00:40:9d:00:00:01 to answer again");
    // The converter is quiet for a second, so the first queries go unanswered.
    int queries = 0;
    // %*f skips the seconds. The count and a lower-case unit word of at most 15 characters fill
    // queries and unit, so sscanf must return 2.
    char unit[16] = {};
    ASSERT_EQ(
        std::sscanf(lines[2].c_str(), "00:40:9d:00:00:01 answered again after %*f s (%d %15[a-z])", &queries, unit), 2)
        << lines[2];
    // More than one query proves the silence was waited through. 41 is the same cap the timeout
    // test sees.
    EXPECT_GT(queries, 1) << lines[2];
    EXPECT_LE(queries, 41) << lines[2];
}

TEST_F(Tq7ctlOnTheLan, RebootWaitTimesOutWhenTheConverterStaysQuiet) {
    // An hour of silence outlasts the whole wait, so the timeout path is taken.
    ASSERT_NO_FATAL_FAILURE(Serve({kBench}, {"--bind", kLanAddress, "--reboot-silence", "3600"}));

    const CommandResult reboot = Ctl({"reboot", "00:40:9d:00:00:01", "--password-stdin", "--wait"}, "secret\n", "0.01");
    EXPECT_EQ(reboot.exitCode, 3) << Shown(reboot);
    EXPECT_NE(reboot.out.find("accepted the request"), std::string::npos) << Shown(reboot);
    EXPECT_EQ(reboot.out.find("answered again"), std::string::npos) << Shown(reboot);
    // Times out after exactly 41 queries, and the request's acceptance is still printed on stdout.
    EXPECT_NE(reboot.err.find("timed out: 00:40:9d:00:00:01 did not answer 41 queries"), std::string::npos)
        << Shown(reboot);
}

TEST_F(Tq7ctlOnTheLan, ARefusalExitsOneWithTheConvertersCodeAndMessage) {
    // outcome=3:7:Locked by admin sets flag, code and message, as the shelf case expects.
    // outcome=omit sends a reply without outcome fields.
    ASSERT_NO_FATAL_FAILURE(Serve({kBench, kShelf + ",outcome=3:7:Locked by admin", kRack + ",outcome=omit"}));

    struct Case {
        std::vector<std::string> args;
        std::string password;
        int exit;
        std::string out;
    };
    const std::string bench = "00:40:9d:00:00:01", shelf = "00:40:9d:00:00:02", rack = "00:40:9d:00:00:03";
    const std::string invalid = " refused the request: result flag 1, error code 1, message: Invalid password\n";
    const std::string acceptedSilently = " accepted the request: result flag 0, error code 0, message: \n";
    // The wrong passwords include "Secret", so comparison is case-sensitive. The empty password is
    // given as a bare newline.
    const Case cases[] = {
        {{"set-network", bench, "10.77.1.77", "255.255.255.0", "10.77.1.254"}, "wrong", 1, bench + invalid},
        {{"dhcp", bench}, "Secret", 1, bench + invalid},
        // A refused reboot is not waited for.
        {{"reboot", bench, "--wait"}, "", 1, bench + invalid},
        {{"reboot", shelf},
         "secret",
         1,
         shelf + " refused the request: result flag 3, error code 7, message: Locked by admin\n"},
        // A reply without outcome fields is the converter's word too: flag 0 with an empty message.
        {{"dhcp", rack}, "secret", 0, rack + acceptedSilently},
        // Without --wait an accepted reboot is reported and left at that.
        {{"reboot", rack}, "secret", 0, rack + acceptedSilently},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--password-stdin");
        // Each password is fed with a newline, since --password-stdin reads a line.
        const CommandResult result = Ctl(args, c.password + "\n");
        EXPECT_EQ(result.exitCode, c.exit) << Shown(result);
        EXPECT_EQ(result.out, c.out) << Shown(result);
        // A refusal is the converter's answer, so it goes to stdout with exit 1 and leaves stderr
        // empty.
        EXPECT_EQ(result.err, "") << Shown(result);
    }

    // The refused change left the converter where it was.
    const CommandResult query = Ctl({"query", bench, "--json"});
    // The bench refused set-network with the wrong password, so its fields must be unchanged.
    EXPECT_EQ(query.out, Heard(kBenchFields, m_deskLink) + "\n") << Shown(query);
}

TEST_F(Tq7ctlOnTheLan, NoAnswerExitsThreeAndIsNeverShownAsSuccess) {
    ASSERT_NO_FATAL_FAILURE(Serve({kBench + ",silent"}));

    const std::string bench = "00:40:9d:00:00:01";
    const std::vector<std::vector<std::string>> commands = {
        {"query", bench},
        {"set-network", bench, "10.77.1.77", "255.255.255.0", "10.77.1.254", "--password-stdin"},
        {"dhcp", bench, "--password-stdin"},
        {"reboot", bench, "--password-stdin", "--wait"},
    };
    for (const auto& args : commands) {
        // The short deadline from 0.01 keeps each of the four commands quick. Each must print
        // nothing on stdout and give exit 3.
        const CommandResult result = Ctl(args, "secret\n", "0.01");
        EXPECT_EQ(result.exitCode, 3) << Shown(result);
        EXPECT_EQ(result.out, "") << Shown(result);
        EXPECT_EQ(result.err, "tq7ctl: no answer from " + bench + " before the deadline\n") << Shown(result);
    }

    // The engine sends nothing for the address of every converter; that is no answer either.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"query", "FF:FF:FF:FF:FF:FF"},
                                                 {"reboot", "ff-ff-ff-ff-ff-ff", "--password-stdin"}}) {
        // No time scale is needed here, and either spelling of the all-ones MAC is caught.
        const CommandResult result = Ctl(args, "secret\n");
        EXPECT_EQ(result.exitCode, 3) << Shown(result);
        EXPECT_EQ(result.out, "") << Shown(result);
        EXPECT_NE(result.err.find("ff:ff:ff:ff:ff:ff addresses every converter"), std::string::npos) << Shown(result);
    }
}

TEST_F(Tq7ctlOnTheLan, VerboseDiscoverNamesEachLinkAndTheConverterAnswersOnEach) {
    const std::string secondLink = m_desk->ConnectTo(*m_lan, "10.77.2.1/24", "10.77.2.2/24");
    ASSERT_NO_FATAL_FAILURE(Serve({kRack}, {"--bind", kLanAddress, "--bind", "10.77.2.2"}));

    const CommandResult result = Ctl({"discover", "--verbose", "--json", "--seconds", "1"});
    EXPECT_EQ(result.exitCode, 0) << Shown(result);
    // --verbose writes one "searching through" line per link, in that order, and nothing else on
    // stderr.
    EXPECT_EQ(result.err, "tq7ctl: searching through 10.77.1.1/24 (" + m_deskLink +
                              ")\ntq7ctl: searching through 10.77.2.1/24 (" + secondLink + ")\n");
    // Heard through the second link, the converter is outside that link's subnet.
    std::string viaSecond = Heard(kRackFields, secondLink, "10.77.2.1");
    // 16 is the length of "reachable":true with its quotes.
    viaSecond.replace(viaSecond.find(R"("reachable":true)"), 16,
                      R"("reachable":false,"unreachableReason":"10.77.1.23 is outside the subnet 10.77.2.0/24 of )" +
                          secondLink + R"(, which heard it: nothing sent to it gets there.")");
    // The same rack appears twice, one line per link it was heard through.
    EXPECT_EQ(Sorted(Lines(result.out)), Sorted({Heard(kRackFields, m_deskLink), viaSecond})) << Shown(result);
}

TEST_F(Tq7ctlOnTheLan, AHostWithLoopbackOnlySearchesThereAndOneWithoutSaysSo) {
    // A fresh namespace has only loopback. Without --bind, the simulator listens on 127.0.0.1.
    testsupport::NetworkNamespace alone;
    testsupport::BackgroundProcess simulator = alone.Spawn({kSim, "--module", kShelf});
    ASSERT_TRUE(simulator.WaitForLine("ready", 10s)) << simulator.Output();
    const CommandResult found = CtlOn(alone, {"discover", "--verbose", "--seconds", "1"});
    EXPECT_EQ(found.exitCode, 0) << Shown(found);
    // The loopback's own /8 prefix is reported, not /24.
    EXPECT_EQ(found.err, "tq7ctl: searching through 127.0.0.1/8 (lo)\n");
    EXPECT_EQ(found.out, "10.77.1.22\t00:40:9d:00:00:02\tShelf\tPortServer TS 2 MEI\tlo 127.0.0.1/8\t\n");

    // With no interface up, the tool exits 4 with the same single message, whether or not
    // --verbose is given.
    alone.SetLink("lo", {"down"});
    for (const std::vector<std::string>& args : {std::vector<std::string>{"discover"}, {"discover", "--verbose"}}) {
        const CommandResult none = CtlOn(alone, args);
        EXPECT_EQ(none.exitCode, 4) << Shown(none);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err, "tq7ctl: no local IPv4 interface is up to search through\n");
    }
}

// Without --bind the simulator is for this computer alone: only --loopback reaches it.
TEST_F(Tq7ctlOnTheLan, TheSimulatorStaysOnItsOwnComputerUnlessBound) {
    ASSERT_NO_FATAL_FAILURE(Serve({kShelf}, {}));
    const CommandResult fromTheDesk = Ctl({"discover", "--seconds", "1"});
    EXPECT_EQ(fromTheDesk.exitCode, 0) << Shown(fromTheDesk);
    EXPECT_EQ(fromTheDesk.out, "") << Shown(fromTheDesk);
    // The simulator's startup output is checked whole, including that it printed "ready".
    EXPECT_EQ(m_simulator->Output(),
              "module 00:40:9d:00:00:02 ip 10.77.1.22 mask 255.255.0.0 name \"Shelf\" model \"\"\n"
              "listening on port 2362, interfaces 127.0.0.1\nready\n");

    // CtlOn runs the tool on the simulator's own host, where --loopback reaches it.
    const CommandResult onItsComputer = CtlOn(*m_lan, {"query", "00:40:9d:00:00:02", "--loopback", "--json"});
    EXPECT_EQ(onItsComputer.exitCode, 0) << Shown(onItsComputer);
    std::string viaLoopback = Heard(kShelfFields, "lo", "127.0.0.1");
    // 17 is the length of "prefixLength":24 with its quotes; loopback gives 8.
    viaLoopback.replace(viaLoopback.find("\"prefixLength\":24"), 17, "\"prefixLength\":8");
    EXPECT_EQ(onItsComputer.out, viaLoopback + "\n");
}

// The program's demo converter, whose password its --help prints, is no converter of the LAN.
TEST_F(Tq7ctlOnTheLan, TheConverterOfTq7configSimulateAnswersItsOwnComputerOnly) {
    // The demo converter's MAC, which the program's --help is said to print alongside the
    // password.
    const std::string demo = "00:40:9d:54:51:37";
    // The XXXXXX is replaced by mkdtemp, which creates the directory.
    char tmp[] = "/tmp/tq7-simulate-XXXXXX";
    ASSERT_NE(mkdtemp(tmp), nullptr);
    setenv("TMPDIR", tmp, 1);  // where it puts its simulated USB device, which SIGTERM leaves behind
    // Lets the Qt program start without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::optional<testsupport::BackgroundProcess> program(m_desk->Spawn({kConfig, "--simulate"}));
    // Unset after Spawn so that later Ctl runs do not inherit these variables.
    unsetenv("TMPDIR");
    unsetenv("QT_QPA_PLATFORM");

    // It answers on its own computer's loopback once it has started.
    CommandResult local;
    // The program's start-up time is unknown, so the query is retried until it answers or 30 s
    // pass.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    do {
        local = Ctl({"query", demo, "--loopback"}, {}, "0.05");
    } while (local.exitCode != 0 && std::chrono::steady_clock::now() < giveUp);
    EXPECT_EQ(local.exitCode, 0) << Shown(local);
    EXPECT_NE(local.out.find("TQ7-desk"), std::string::npos) << Shown(local);

    // Seen from the LAN host, the demo converter must neither appear nor answer.
    const CommandResult discover = CtlOn(*m_lan, {"discover", "--seconds", "1"});
    EXPECT_EQ(discover.exitCode, 0) << Shown(discover);
    EXPECT_EQ(discover.out, "") << Shown(discover);
    const CommandResult query = CtlOn(*m_lan, {"query", demo}, {}, "0.05");
    EXPECT_EQ(query.exitCode, 3) << Shown(query);

    // The program is stopped before its temporary directory is removed.
    program.reset();
    std::filesystem::remove_all(tmp);
}

// Every usage error exits 2 with nothing on stdout and one stderr line that names the bad
// argument.
TEST_F(Tq7ctlOnTheLan, UsageErrorsExitTwoAndNameTheBadArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string timeScale;
        std::string named;
    };
    // "--pasword-stdin" is misspelt on purpose.
    const Case cases[] = {
        {{"reset"}, "", "", "unknown command 'reset'"},
        {{"query", "00:40:9d:00:00"}, "", "", "bad MAC address '00:40:9d:00:00'"},
        {{"set-network", "00:40:9d:00:00:01", "10.77.1.300", "255.255.255.0", "10.77.1.254"},
         "",
         "",
         "bad IP address '10.77.1.300'"},
        {{"discover", "--seconds", "-1"}, "", "", "--seconds '-1'"},
        {{"query", "00:40:9d:00:00:01", "--pasword-stdin"}, "", "", "'--pasword-stdin'"},
        // Run as from cron: without the flag there is no terminal to ask on.
        {{"dhcp", "00:40:9d:00:00:01"}, "secret\n", "", "there is no terminal to ask for it on"},
        {{"dhcp", "00:40:9d:00:00:01", "--password-stdin"},
         std::string(256, 'k') + "\n",
         "",
         "longer than the 255 characters"},
        {{"dhcp", "00:40:9d:00:00:01", "--password-stdin"}, "", "", "standard input ended"},
        {{"query", "00:40:9d:00:00:01"}, "", "-1", "bad TQ7_TIME_SCALE '-1'"},
    };
    // The third field feeds TQ7_TIME_SCALE, so a bad value is refused like a bad argument.
    for (const Case& c : cases) {
        const CommandResult result = Ctl(c.args, c.input, c.timeScale);
        EXPECT_EQ(result.exitCode, 2) << Shown(result);
        EXPECT_EQ(result.out, "") << Shown(result);
        EXPECT_NE(result.err.find(c.named), std::string::npos) << Shown(result);
        // One line, that ends with where the help is.
        EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << Shown(result);
        EXPECT_TRUE(result.err.ends_with(" --help)\n")) << Shown(result);
    }

    // --help exits 0 on stdout and documents TQ7_TIME_SCALE.
    const CommandResult help = Ctl({"--help"});
    EXPECT_EQ(help.exitCode, 0) << Shown(help);
    EXPECT_NE(help.out.find("TQ7_TIME_SCALE"), std::string::npos);
}

}  // namespace
