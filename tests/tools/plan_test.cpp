// Plans as files: what a plan of answers holds, what reading takes from a spreadsheet's file, and
// every problem the check names before anything is sent.

#include "tools/tq7ctl/plan/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/refused_command_lines.h"
#include "text/ipv4.h"
#include "tools/tq7ctl/command_line.h"
#include "tools/tq7ctl/plan/apply_row.h"

namespace {

using tq7ctl::ExpectRefused;
using tq7ctl::NetworkSettings;
using tq7ctl::ParseCommandLine;
using tq7ctl::ParsedCommandLine;
using tq7ctl::PlanProblem;
using tq7ctl::PlanRow;
using tq7ctl::RefusedCommandLine;

// Turns a dotted literal into the numeric address the plan functions take; only well-formed
// literals appear in these tests, so the value is taken straight from the optional.
std::uint32_t Ip(const char* text) { return *text::ParseIpv4(text); }

AddpDevice Answer(std::uint8_t last, const char* ip, const char* name, bool dhcp = false) {
    AddpDevice device{};
    const std::uint8_t mac[6] = {0x00, 0x40, 0x9d, 0x00, 0x00, last};
    std::copy(std::begin(mac), std::end(mac), device.mac);
    device.ipAddress = Ip(ip);
    device.subnetMask = Ip("255.255.255.0");
    device.gateway = Ip("10.0.0.1");
    device.dhcpEnabled = dhcp ? 1 : 0;
    // snprintf with "%s" cuts a name longer than the field, always ends it with a zero byte, and
    // takes the name as text, not as a format.
    std::snprintf(device.name, sizeof device.name, "%s", name);
    std::snprintf(device.interfaceName, sizeof device.interfaceName, "eth0");
    device.localAddress = Ip("10.0.0.2");
    device.interfacePrefixLength = 24;
    return device;
}

// The columns PlanText writes, in its order, with CR LF line ends; every expected plan text below
// begins with it.
const std::string kHeader =
    "mac,name,ip,mask,gateway,dhcp,planned_ip,planned_mask,planned_gateway,planned_dhcp,interface\r\n";

TEST(PlanRows, CountsUpInMacOrderOncePerConverterPassingOverTheGateway) {
    // The third answers twice, through two interfaces; the name is Latin-1 and needs quotes.
    const std::vector<AddpDevice> answers{Answer(3, "10.0.0.30", "Rack, left"), Answer(1, "10.0.0.10", "caf\xe9"),
                                          Answer(3, "10.0.0.30", "Rack, left"), Answer(2, "10.0.0.20", "B", true)};
    std::string error;
    // Counting from .100 in a /24 and skipping the gateway .101 gives ...:01 .100, ...:02 .102 and
    // ...:03 .103; the duplicate answer of ...:03 yields no second row, and rows come out in MAC
    // order, not answer order.
    const auto counted =
        tq7ctl::PlanRows(answers, {Ip("10.0.0.100"), Ip("255.255.255.0"), Ip("10.0.0.101"), false}, {}, error);
    ASSERT_TRUE(counted) << error;
    // The Latin-1 name caf\xe9 comes out as UTF-8, the name holding a comma is quoted, the current
    // DHCP shows as on or off, and the last column names the card and subnet that heard the
    // converter.
    EXPECT_EQ(tq7ctl::PlanText(*counted),
              kHeader +
                  "00:40:9d:00:00:01,caf\xc3\xa9,10.0.0.10,255.255.255.0,10.0.0.1,off,"
                  "10.0.0.100,255.255.255.0,10.0.0.101,off,eth0 10.0.0.2/24\r\n"
                  "00:40:9d:00:00:02,B,10.0.0.20,255.255.255.0,10.0.0.1,on,10.0.0.102,255.255.255.0,10.0.0.101,off,"
                  "eth0 10.0.0.2/24\r\n"
                  "00:40:9d:00:00:03,\"Rack, left\",10.0.0.30,255.255.255.0,10.0.0.1,off,"
                  "10.0.0.103,255.255.255.0,10.0.0.101,off,eth0 10.0.0.2/24\r\n");

    // With nothing planned, each of the three distinct converters keeps what it reports, so its
    // planned settings equal its current ones.
    const auto kept = tq7ctl::PlanRows(answers, {}, {}, error);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 3u);
    for (const PlanRow& row : *kept) EXPECT_EQ(row.planned, row.current);

    // Planning DHCP leaves the planned address, mask and gateway fields empty and writes
    // planned_dhcp as on.
    const auto dhcp = tq7ctl::PlanRows(answers, {.dhcp = true}, {}, error);
    ASSERT_TRUE(dhcp);
    EXPECT_NE(tq7ctl::PlanText(*dhcp).find("10.0.0.10,255.255.255.0,10.0.0.1,off,,,,on,eth0 10.0.0.2/24\r\n"),
              std::string::npos);

    // Three converters, and from .252 only .252 and .254 are hosts beside the gateway at .253.
    EXPECT_FALSE(
        tq7ctl::PlanRows(answers, {Ip("10.0.0.252"), Ip("255.255.255.0"), Ip("10.0.0.253"), false}, {}, error));
    // From .252 in a /24 with the gateway at .253, the hosts left are .252 and .254, since .255 is
    // the broadcast: two for three converters, so no rows come back and the error says why.
    EXPECT_EQ(error, "3 converters answered, more than the free addresses from 10.0.0.252 up to the end of its subnet");
    EXPECT_TRUE(tq7ctl::PlanRows(answers, {Ip("10.0.0.252"), Ip("255.255.255.0"), Ip("0.0.0.0"), false}, {}, error));
}

// An address another converter answered with, or this computer's, is never planned for another
// converter; a converter may keep its own, but never this computer's nor one kept already.
TEST(PlanRows, PassesOverEveryAddressInUseButAConvertersOwn) {
    // Rows run in MAC order A to F: A keeps .9, which is also the start; B keeps .12; C's .11 is
    // this computer's, so C takes .10, the next count; D's .5 lies below the start, so the count
    // passes .11 and .12 to .13; E's .12 is kept by B, so the count passes .14 and .15, both
    // answered, to .16; F keeps .15.
    const std::vector<AddpDevice> answers{Answer(1, "10.0.0.9", "A"),  Answer(2, "10.0.0.12", "B"),
                                          Answer(3, "10.0.0.11", "C"), Answer(4, "10.0.0.5", "D"),
                                          Answer(5, "10.0.0.12", "E"), Answer(6, "10.0.0.15", "F")};
    // .14 counts as answered though no answer in this list carries it, and .11 is both answered
    // and this computer's.
    tq7ctl::AddressesInUse inUse{.answered = {Ip("10.0.0.9"), Ip("10.0.0.12"), Ip("10.0.0.11"), Ip("10.0.0.5"),
                                              Ip("10.0.0.15"), Ip("10.0.0.14")},
                                 .thisComputer = {Ip("10.0.0.11")}};
    std::string error;
    // No gateway here, so the count skips only addresses in use and the subnet's own and broadcast
    // addresses.
    const auto rows =
        tq7ctl::PlanRows(answers, {Ip("10.0.0.9"), Ip("255.255.255.0"), Ip("0.0.0.0"), false}, inUse, error);
    ASSERT_TRUE(rows) << error;
    std::vector<std::string> planned;
    for (const PlanRow& row : *rows) planned.push_back(text::Ipv4Text(row.planned.ipAddress));
    // A, B and F keep theirs; C sits on this computer's and E on B's, D below the start; .14
    // answered from a converter not in the plan.
    EXPECT_EQ(planned,
              (std::vector<std::string>{"10.0.0.9", "10.0.0.12", "10.0.0.10", "10.0.0.13", "10.0.0.16", "10.0.0.15"}));
}

TEST(SplitByCard, KeepsTheConvertersOfTheCardWhoseSubnetHoldsTheStart) {
    AddpDevice other = Answer(2, "198.51.100.7", "B");
    other.localAddress = Ip("198.51.100.1");
    AddpDevice loopback = Answer(3, "192.0.2.9", "C");
    loopback.localAddress = Ip("127.0.0.1");
    loopback.interfacePrefixLength = 8;
    // Beyond a router, asked by address: judged by the subnet it reports, not by the card's.
    AddpDevice routed = Answer(4, "10.0.0.40", "D");
    // Setting askedAt to the converter's own address marks it as asked at that address, so its
    // reported subnet decides and not the card's.
    routed.askedAt = routed.ipAddress;
    routed.localAddress = Ip("198.51.100.1");
    AddpDevice routedElsewhere = Answer(5, "10.9.0.40", "E");
    routedElsewhere.askedAt = routedElsewhere.ipAddress;
    const tq7ctl::CardSplit split =
        tq7ctl::SplitByCard({Answer(1, "10.0.0.9", "A"), other, loopback, routed, routedElsewhere}, Ip("10.0.0.100"));
    ASSERT_EQ(split.onCard.size(), 3u);
    EXPECT_EQ(split.onCard[0].mac[5], 1);
    EXPECT_EQ(split.onCard[1].mac[5], 3);  // heard from this computer itself
    EXPECT_EQ(split.onCard[2].mac[5], 4);
    ASSERT_EQ(split.elsewhere.size(), 2u);
    EXPECT_EQ(split.elsewhere[0].mac[5], 2);
    EXPECT_EQ(split.elsewhere[1].mac[5], 5);
}

// What the LAN says against a plan: an address of a converter not in it, this computer's, one
// out of reach of the card that heard the converter; a converter not heard is judged by none, and
// one asked by address, beyond a router, by no card.
TEST(ClashesOnTheLan, NamesEveryPlannedAddressThatWouldLoseAConverter) {
    // A plan row with its line, the MAC's last byte and a planned /24 address, with no gateway and
    // DHCP off.
    const auto row = [](std::size_t line, std::uint8_t last, const char* planned) {
        PlanRow planRow;
        planRow.line = line;
        planRow.mac = {0x00, 0x40, 0x9d, 0x00, 0x00, last};
        planRow.planned = {Ip(planned), Ip("255.255.255.0"), 0, false};
        return planRow;
    };
    const std::vector<PlanRow> rows{row(2, 1, "10.0.0.50"), row(3, 2, "10.0.0.9"), row(4, 3, "10.0.0.2"),
                                    row(5, 4, "10.1.0.5"),  row(6, 5, "10.1.0.6"), row(7, 6, "10.2.0.60")};
    AddpDevice routed = Answer(6, "10.2.0.21", "F");
    routed.askedAt = routed.ipAddress;
    const std::vector<AddpDevice> answers{Answer(1, "10.0.0.8", "A"),           Answer(2, "10.0.0.7", "B"),
                                          Answer(3, "10.0.0.6", "C"),           Answer(4, "10.0.0.5", "D"),
                                          Answer(9, "10.0.0.9", "not planned"), routed};
    // This computer's addresses, passed apart from the answers.
    const std::vector<std::uint32_t> own{Ip("10.0.0.2")};
    // Each problem carries the line of its row, not its position in the vector.
    EXPECT_EQ(tq7ctl::ClashesOnTheLan(rows, answers, own),
              (std::vector<PlanProblem>{
                  {3, "10.0.0.9 is the address of 00:40:9d:00:00:09, which answered and is not in the plan"},
                  {4, "10.0.0.2 is an address of this computer"},
                  {5, "10.1.0.5 is outside the subnet 10.0.0.0/24 of eth0, which heard 00:40:9d:00:00:04"},
              }));
}

// A converter's name that a spreadsheet would run comes back from a plan as it was.
TEST(ReadPlan, ANameLikeAFormulaComesBackAsItWas) {
    std::string error;
    // A name starting with '=' or '@' is one a spreadsheet would read as a formula.
    const auto rows =
        tq7ctl::PlanRows({Answer(1, "10.0.0.10", "=cmd|' /C calc'!A0"), Answer(2, "10.0.0.20", "@SUM")}, {}, {}, error);
    ASSERT_TRUE(rows);
    const std::string text = tq7ctl::PlanText(*rows);
    // PlanText writes the '=' name behind a leading apostrophe, inside its comma-delimited field.
    EXPECT_NE(text.find(",'=cmd|' /C calc'!A0,"), std::string::npos) << text;
    // ReadPlan drops that apostrophe again, so both names come back exactly as the converters
    // reported them.
    const tq7ctl::ReadPlanResult read = tq7ctl::ReadPlan(text);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].name, "=cmd|' /C calc'!A0");
    EXPECT_EQ(read.rows[1].name, "@SUM");
}

TEST(ReadPlan, ReadsWhatPlanWritesBack) {
    std::string error;
    // A name holding quotes and a line break must be quoted, with its inner quotes doubled, so the
    // round trip covers both.
    const std::vector<AddpDevice> answers{Answer(1, "10.0.0.10", "say \"hi\"\nthere"), Answer(2, "10.0.0.20", "B")};
    const auto rows =
        tq7ctl::PlanRows(answers, {Ip("10.0.0.50"), Ip("255.255.255.0"), Ip("0.0.0.0"), false}, {}, error);
    ASSERT_TRUE(rows);
    // Reading PlanText's own output raises no problem and gives back each row's MAC, name and
    // planned settings.
    const tq7ctl::ReadPlanResult read = tq7ctl::ReadPlan(tq7ctl::PlanText(*rows));
    EXPECT_TRUE(read.problems.Empty());
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].mac, (*rows)[0].mac);
    EXPECT_EQ(read.rows[0].name, "say \"hi\"\nthere");
    EXPECT_EQ(read.rows[0].planned, (*rows)[0].planned);
    EXPECT_EQ(read.rows[1].planned, (*rows)[1].planned);
    EXPECT_EQ(read.rows[1].line, 4u);  // the first row's name spans two lines
}

TEST(ReadPlan, TakesWhatASpreadsheetMadeOfIt) {
    // Columns reordered and renamed in case, one added, semicolons, a byte order mark, CR LF,
    // spaces around values, an empty gateway, DHCP as TRUE, cleared rows, trailing empty fields.
    const std::string text =
        "\xEF\xBB\xBF Planned_DHCP;Notes;MAC;planned_ip;planned_mask;planned_gateway\r\n"
        "FALSE;first; 00-40-9D-00-00-01 ; 10.0.0.5 ;255.255.255.0;;;\r\n"
        ";;;;;\r\n"
        "TRUE;second;00:40:9d:00:00:02;;;\r\n";
    // Only mac and the planned columns are needed: Notes is ignored, names match without regard to
    // case, and the byte order mark and the space before Planned_DHCP are dropped; ';' separates
    // the fields.
    const tq7ctl::ReadPlanResult read = tq7ctl::ReadPlan(text);
    // On failure the first kept problem is printed.
    EXPECT_TRUE(read.problems.Empty()) << read.problems.Kept().front().what;
    ASSERT_EQ(read.rows.size(), 2u);
    // The MAC with '-' and spaces around it reads as with ':', and the three trailing empty fields
    // beyond the six columns do not count as extra fields.
    EXPECT_EQ(read.rows[0].line, 2u);
    EXPECT_EQ(read.rows[0].mac, (tq7ctl::Mac{0x00, 0x40, 0x9d, 0, 0, 1}));
    // FALSE reads as off, and the empty gateway as 0.
    EXPECT_EQ(read.rows[0].planned, (NetworkSettings{Ip("10.0.0.5"), Ip("255.255.255.0"), 0, false}));
    EXPECT_EQ(read.rows[1].line, 4u);
    // TRUE reads as DHCP on, so its empty address fields raise no problem.
    EXPECT_TRUE(read.rows[1].planned.dhcp);
}

TEST(ReadPlan, NamesEveryProblemWithItsLine) {
    struct Case {
        std::string text;
        std::vector<PlanProblem> problems;
    };
    // Only mac and the four planned columns are required here; the current-value columns of
    // PlanText's header are not.
    const std::string header = "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n";
    // clang-format off
    const Case cases[] = {
        {"", {{1, "no header line: the plan is empty"}}},
        {"mac,planned_ip,MAC\n", {{1, "the column 'mac' twice"},
                                  {1, "no column 'planned_mask' in the header"},
                                  {1, "no column 'planned_gateway' in the header"},
                                  {1, "no column 'planned_dhcp' in the header"}}},
        {header + "00:40:9d:00:00:01,10.0.0.5,255.255.255.0,,off,extra\n",
            {{2, "more fields than the header names"}}},
        {header + "ff:ff:ff:ff:ff:ff,10.0.0.5,255.255.255.0,,off\n",
            {{2, "'ff:ff:ff:ff:ff:ff' addresses every converter, not one"}}},
        {header + "00:40:9d:00:00:01,10.0.0.05,,10.0.0.x,off\n"
                  "00:40:9d:00:00:02,,,,maybe\n",
            {{2, "bad planned_ip '10.0.0.05': expected four decimal octets 0-255 (a.b.c.d)"},
             {2, "bad planned_mask '': expected four decimal octets 0-255 (a.b.c.d)"},
             {2, "bad planned_gateway '10.0.0.x': expected four decimal octets 0-255 (a.b.c.d)"},
             {3, "bad planned_dhcp 'maybe': expected on or off"}}},
        {header + "00:40:9d:00:00:01,10.0.0.5,255.255.255.0,,off\n"
                  "00:40:9d:00:00:02,10.0.0.6,255.255.255.0,,o\"n\n",
            {{3, "a quote inside a field that does not start with one"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const tq7ctl::ReadPlanResult read = tq7ctl::ReadPlan(c.text);
        EXPECT_EQ(read.problems.Kept(), c.problems) << c.text;
        // While the problems are few, the count equals the number kept.
        EXPECT_EQ(read.problems.Count(), c.problems.size());
    }
}

// Row by row: a plan of many bad rows keeps its first problems, in line order, and counts them all.
TEST(ReadPlan, KeepsTheFirstProblemsOfManyBadRowsAndCountsThemAll) {
    std::string text = "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n";
    // Each row 'x' is a bad MAC with every other field missing, which reads as empty: two problems
    // per row, 10000 in all.
    for (int row = 0; row < 5000; ++row) text += "x\n";
    const tq7ctl::ReadPlanResult read = tq7ctl::ReadPlan(text);
    EXPECT_TRUE(read.rows.empty());
    // The count goes on past what is kept.
    EXPECT_EQ(read.problems.Count(), 10000u);
    const std::vector<PlanProblem>& kept = read.problems.Kept();
    // The kept list stops at PlanProblems::kKept entries.
    ASSERT_EQ(kept.size(), tq7ctl::PlanProblems::kKept);
    EXPECT_EQ(kept[0], (PlanProblem{2,
                                    "bad MAC address 'x': expected six hex pairs separated by ':' or '-', or twelve "
                                    "hex digits"}));
    EXPECT_EQ(kept[1], (PlanProblem{2, "bad planned_dhcp '': expected on or off"}));
    EXPECT_EQ(kept.back().line, 51u);
}

TEST(CheckPlan, RefusesWhatCannotBeCarriedOut) {
    const auto row = [](std::size_t line, std::uint8_t last, const char* ip, const char* mask, const char* gateway) {
        PlanRow plan;
        plan.line = line;
        plan.mac = {0x00, 0x40, 0x9d, 0x00, 0x00, last};
        plan.planned = {Ip(ip), Ip(mask), Ip(gateway), false};
        return plan;
    };
    PlanRow dhcp = row(9, 9, "10.0.0.5", "0.0.0.0", "0.0.0.0");
    dhcp.planned.dhcp = true;  // its addresses are not sent, so not checked
    const std::vector<PlanRow> rows{
        row(2, 1, "10.0.0.5", "255.255.255.0", "10.0.0.1"),
        row(3, 1, "10.0.0.6", "255.255.255.0", "0.0.0.0"),
        row(4, 2, "10.0.0.5", "255.255.255.0", "10.0.0.1"),
        row(5, 3, "10.0.0.0", "255.255.255.0", "10.0.0.1"),
        row(6, 4, "10.0.0.255", "255.255.255.0", "10.0.0.1"),
        row(7, 5, "10.0.0.7", "255.0.255.0", "10.0.0.1"),
        row(8, 6, "10.0.0.8", "255.255.255.252", "10.0.1.1"),
        dhcp,
        row(10, 7, "127.0.0.8", "255.0.0.0", "0.0.0.0"),
        row(11, 8, "10.0.0.9", "255.255.255.0", "10.0.0.9"),
        row(12, 10, "10.0.0.10", "255.255.255.255", "0.0.0.0"),
        row(13, 11, "10.0.0.11", "255.255.255.0", "10.0.0.255"),
        row(14, 12, "10.0.0.14", "255.255.255.252", "10.0.0.13"),
        row(15, 13, "10.0.0.15", "255.255.255.254", "0.0.0.0"),
    };
    const std::vector<PlanProblem> expected{
        {3, "00:40:9d:00:00:01 is planned on line 2 too"},
        {4, "10.0.0.5 is planned on line 2 too"},
        {5, "10.0.0.0 is the address of the subnet 10.0.0.0/24 itself, no host in it"},
        {6, "10.0.0.255 is the broadcast address of the subnet 10.0.0.0/24"},
        {7, "255.0.255.0 is no subnet mask"},
        {8, "10.0.0.8 is the address of the subnet 10.0.0.8/30 itself, no host in it"},
        {8, "the gateway 10.0.1.1 is outside the subnet 10.0.0.8/30"},
        {10, "127.0.0.8 is no host address (0.x.x.x, loopback, multicast or reserved)"},
        {11, "the gateway 10.0.0.9 is the converter's own address"},
        {12, "the subnet mask 255.255.255.255 leaves no room for hosts"},
        {13, "the gateway 10.0.0.255 is the broadcast address of the subnet 10.0.0.0/24"},
        {15, "the subnet mask 255.255.255.254 leaves no room for hosts"},
    };
    std::vector<PlanProblem> problems = tq7ctl::CheckPlan(rows);
    std::ranges::stable_sort(problems, {}, &PlanProblem::line);
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(tq7ctl::CheckPlan({}), (std::vector<PlanProblem>{{0, "the plan names no converter"}}));
}

// plan --ip-start counts by the rules the plan is then checked by: a /30 is the smallest subnet.
TEST(PlanCommandLine, CountsOnlyInASubnetItsOwnCheckTakes) {
    for (const char* mask : {"255.255.255.252", "255.255.255.0"}) {
        const ParsedCommandLine parsed = ParseCommandLine(
            std::vector<std::string_view>{"plan", "--ip-start", "10.0.0.5", "--mask", mask, "--gateway", "0.0.0.0"});
        EXPECT_TRUE(parsed.invocation) << mask << ": " << parsed.error;
    }
    const RefusedCommandLine refused[] = {
        {{"plan", "--ip-start", "10.0.0.6", "--mask", "255.255.255.254", "--gateway", "0.0.0.0"},
         "--ip-start: the subnet mask 255.255.255.254 leaves no room for hosts"},
        {{"plan", "--ip-start", "10.0.0.6", "--mask", "255.255.255.255", "--gateway", "0.0.0.0"},
         "--ip-start: the subnet mask 255.255.255.255 leaves no room for hosts"},
        {{"plan", "--ip-start", "10.0.0.7", "--mask", "255.255.255.252", "--gateway", "0.0.0.0"},
         "--ip-start: 10.0.0.7 is the broadcast address of the subnet 10.0.0.4/30"},
    };
    ExpectRefused(refused);
}

TEST(Differences, ComparesWhatThePlanAsksFor) {
    // Differences takes the planned settings first and the reported ones second, giving an empty
    // text when they agree and otherwise what the converter reports.
    const NetworkSettings planned{Ip("10.0.0.5"), Ip("255.255.255.0"), Ip("10.0.0.1"), false};
    NetworkSettings other = planned;
    other.gateway = 0;
    NetworkSettings dhcp = planned;
    dhcp.dhcp = true;
    EXPECT_EQ(tq7ctl::Differences(planned, planned), "");
    EXPECT_EQ(tq7ctl::Differences(planned, other), "it reports 10.0.0.5 255.255.255.0 0.0.0.0");
    // A converter on DHCP against a static plan is reported with DHCP ahead of its addresses.
    EXPECT_EQ(tq7ctl::Differences(planned, dhcp), "it reports DHCP with 10.0.0.5 255.255.255.0 10.0.0.1");
    // When the plan asks for DHCP, only the DHCP flag is compared, not the addresses a DHCP
    // converter reports.
    EXPECT_EQ(tq7ctl::Differences(NetworkSettings{.dhcp = true}, dhcp), "");
    // A converter with static addresses against a DHCP plan differs, and its addresses are named
    // without the DHCP mark.
    EXPECT_EQ(tq7ctl::Differences(NetworkSettings{.dhcp = true}, planned),
              "it reports 10.0.0.5 255.255.255.0 10.0.0.1");
}

}  // namespace
