/*
 * Tests for tq7ctl's command-line parser and its help texts. Accepted lines must select the right
 * entry of the command table and set exactly the expected Invocation fields. Each refused line is
 * handed to ExpectRefused together with words its refusal should carry, most often the offending
 * argument in quotes. The help tests check that the general help names every command and option,
 * and that a leaf command's own help lists its options but no other command's description.
 */
#include "tools/tq7ctl/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/addp.h"
#include "tests/tools/flattened.h"
#include "tests/tools/refused_command_lines.h"
#include "tools/tq7ctl/command_table.h"
#include "tools/tq7ctl/help.h"

namespace tq7ctl {
namespace {

// Lets the case tables pass their vectors of string_view directly to ParseCommandLine.
ParsedCommandLine Parse(const std::vector<std::string_view>& args) { return ParseCommandLine(args); }

std::uint32_t Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t octets[4] = {a, b, c, d};
    std::uint32_t address;
    std::memcpy(&address, octets, 4);
    return address;
}

// The same MAC appears below in colon, hyphen, upper-case and bare-digit spellings.
const Mac kMac{0x00, 0x40, 0x9d, 0x01, 0x02, 0x03};

TEST(CommandLine, ReadsEachCommandWithItsOperandsAndOptions) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view command;  // the path of the table entry the line names
        Invocation expected;
    };
    // Starts from a default Invocation and applies one lambda, so each case states only the fields
    // it expects to be set.
    auto with = [](auto change) {
        Invocation invocation;
        change(invocation);
        return invocation;
    };
    // "--help", "-h" and "--version" given alone select the empty path, the program itself. "query
    // --help" selects query. "--seconds=12" and "--seconds 7" both give the value.
    const Case cases[] = {
        {{"help"}, "help", Invocation{}},
        {{"--help"}, "", Invocation{}},
        {{"-h"}, "", Invocation{}},
        {{"query", "--help"}, "query", Invocation{}},
        {{"--version"}, "", Invocation{}},
        {{"discover"}, "discover", Invocation{}},
        {{"discover", "--seconds", "7", "--json"}, "discover", with([](Invocation& i) {
             i.seconds = 7;
             i.json = true;
         })},
        {{"discover", "--json", "--seconds=12"}, "discover", with([](Invocation& i) {
             i.seconds = 12;
             i.json = true;
         })},
        {{"discover", "--verbose", "--loopback"}, "discover", with([](Invocation& i) {
             i.verbose = true;
             i.engine.loopbackOnly = true;
         })},
        {{"query", "00:40:9D:01:02:03"}, "query", with([](Invocation& i) { i.mac = kMac; })},
        {{"query", "--json", "00-40-9d-01-02-03"}, "query", with([](Invocation& i) {
             i.mac = kMac;
             i.json = true;
         })},
        {{"set-network", "00:40:9d:01:02:03", "10.0.0.7", "255.255.0.0", "10.0.0.1", "--password-stdin"},
         "set-network",
         with([](Invocation& i) {
             i.mac = kMac;
             i.ipAddress = Address(10, 0, 0, 7);
             i.subnetMask = Address(255, 255, 0, 0);
             i.gateway = Address(10, 0, 0, 1);
             i.passwordStdin = true;
         })},
        {{"dhcp", "00:40:9d:01:02:03"}, "dhcp", with([](Invocation& i) { i.mac = kMac; })},
        {{"reboot", "--wait", "00:40:9d:01:02:03", "--password-stdin", "--loopback"}, "reboot", with([](Invocation& i) {
             i.mac = kMac;
             i.wait = true;
             i.passwordStdin = true;
             i.engine.loopbackOnly = true;
         })},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = Parse(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        ASSERT_TRUE(parsed.invocation) << shown << ": " << parsed.error;
        // help must be set exactly when the line ends in --help or -h, and version exactly when it
        // ends in --version. Every other case expects both false.
        EXPECT_EQ(parsed.help, c.args.back() == "--help" || c.args.back() == "-h") << shown;
        EXPECT_EQ(parsed.version, c.args.back() == "--version") << shown;
        const Invocation& got = *parsed.invocation;
        EXPECT_EQ(parsed.entry->line.path, c.command) << shown;
        // The fields are compared one by one, so a field not listed here goes unchecked.
        EXPECT_EQ(got.seconds, c.expected.seconds) << shown;
        EXPECT_EQ(got.json, c.expected.json) << shown;
        EXPECT_EQ(got.passwordStdin, c.expected.passwordStdin) << shown;
        EXPECT_EQ(got.wait, c.expected.wait) << shown;
        EXPECT_EQ(got.verbose, c.expected.verbose) << shown;
        EXPECT_EQ(got.engine.loopbackOnly, c.expected.engine.loopbackOnly) << shown;
        EXPECT_EQ(got.mac, c.expected.mac) << shown;
        EXPECT_EQ(got.ipAddress, c.expected.ipAddress) << shown;
        EXPECT_EQ(got.subnetMask, c.expected.subnetMask) << shown;
        EXPECT_EQ(got.gateway, c.expected.gateway) << shown;
    }
}

TEST(CommandLine, RefusesWhatItCannotReadAndNamesTheBadArgument) {
    const RefusedCommandLine cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "'frobnicate'"},
        {{"Discover"}, "'Discover'"},
        {{"discover", "--seconds"}, "--seconds needs a value"},
        {{"discover", "--seconds", "0"}, "--seconds '0'"},
        {{"discover", "--seconds", "-2"}, "--seconds '-2'"},
        {{"discover", "--seconds=3.5"}, "--seconds '3.5'"},
        {{"discover", "--secondsx"}, "'--secondsx'"},
        {{"discover", "--password-stdin"}, "'--password-stdin'"},
        {{"discover", "extra"}, "'extra'"},
        {{"query"}, "needs MAC"},
        {{"query", "00:40:9d:01:02"}, "bad MAC address '00:40:9d:01:02'"},
        {{"query", "00:40:9d:01:02:03", "00:40:9d:01:02:04"}, "'00:40:9d:01:02:04'"},
        {{"query", "00:40:9d:01:02:03", "--wait"}, "'--wait'"},
        {{"query", "00:40:9d:01:02:03", "--verbose"}, "'--verbose'"},
        {{"query", "00:40:9d:01:02:03", "--password", "secret"}, "'--password'"},
        {{"set-network", "00:40:9d:01:02:03", "10.0.0.7", "255.255.0.0"}, "needs GATEWAY"},
        {{"set-network", "00:40:9d:01:02:03", "10.0.0.256", "255.255.0.0", "10.0.0.1"}, "IP address '10.0.0.256'"},
        {{"set-network", "00:40:9d:01:02:03", "10.0.0.7", "255.255.0", "10.0.0.1"}, "subnet mask '255.255.0'"},
        {{"set-network", "00:40:9d:01:02:03", "10.0.0.7", "255.255.0.0", "gw"}, "gateway 'gw'"},
        {{"set-network", "xx", "10.0.0.7", "255.255.0.0", "10.0.0.1"}, "MAC address 'xx'"},
        // Whole addresses a converter cannot work with, refused before anything is sent.
        {{"set-network", "00409d010203", "10.0.0.7", "255.0.255.0", "0.0.0.0"}, "255.0.255.0 is no subnet mask"},
        {{"set-network", "00409d010203", "10.0.0.7", "0.0.0.0", "0.0.0.0"}, "the subnet mask 0.0.0.0 leaves no room"},
        {{"set-network", "00409d010203", "0.0.0.0", "255.255.255.0", "0.0.0.0"}, "the IP address 0.0.0.0 is no host"},
        {{"set-network", "00409d010203", "255.255.255.255", "255.255.255.0", "0.0.0.0"},
         "the IP address 255.255.255.255 is no host"},
        {{"set-network", "00409d010203", "127.0.0.7", "255.0.0.0", "0.0.0.0"}, "the IP address 127.0.0.7 is no host"},
        {{"set-network", "00409d010203", "192.168.1.0", "255.255.255.0", "0.0.0.0"},
         "192.168.1.0 is the address of the subnet 192.168.1.0/24 itself"},
        {{"set-network", "00409d010203", "192.168.1.255", "255.255.255.0", "0.0.0.0"},
         "192.168.1.255 is the broadcast address"},
        {{"set-network", "00409d010203", "192.168.1.7", "255.255.255.0", "192.168.2.1"},
         "the gateway 192.168.2.1 is outside the subnet 192.168.1.0/24"},
        {{"dhcp", "00:40:9d:01:02:03", "--json"}, "'--json'"},
        {{"reboot", "00:40:9d:01:02:03", "--wait=1"}, "'--wait=1'"},
        {{"reboot", "-", "--wait"}, "MAC address '-'"},
        {{"query", "00:40:9d:01:02:03", "--version"}, "'--version'"},
    };
    ExpectRefused(cases);
}

TEST(CommandLine, HelpNamesEveryCommandAndTheTimeScale) {
    // The phrase is built from kAddpMaxRunRecords. If that constant changes, the help text must
    // change with it or this fails.
    const std::string records = "at most " + std::to_string(kAddpMaxRunRecords) + " answers";
    for (std::string_view word : std::initializer_list<std::string_view>{
             "discover", "query", "set-network", "dhcp", "reboot", "--password-stdin", "--wait", "--seconds", "--json",
             "--verbose", "--loopback", "Latin-1", "TQ7_TIME_SCALE", std::string_view(records)})
        EXPECT_NE(HelpText().find(word), std::string_view::npos) << word;
}

// COMMAND --help: its synopsis, what it does and each of its options, and nothing of the others.
TEST(CommandLine, EachCommandsHelpIsItsOwn) {
    const cmdline::Program& program = Tq7ctlProgram();
    for (const cmdline::Command& command : program.commands) {
        // Only leaf commands are checked. The program entry (empty path), the help command and any
        // command with commands below it are skipped.
        if (command.path.empty() || command.path == kHelpCommand || !cmdline::CommandsBelow(program, command).empty())
            continue;
        const std::string help = CommandHelp(command);
        EXPECT_TRUE(help.starts_with("usage: tq7ctl " + std::string(command.path) + " ")) << help;
        // Both texts pass through Flattened before the search, so the command's about text is
        // compared in the same form as the help.
        EXPECT_NE(Flattened(help).find(Flattened(command.about)), std::string::npos) << command.path;
        // Each option must start a line, indented two spaces and followed by a space, as must -h,
        // --help.
        for (const cmdline::Option* option : cmdline::OptionsOf(command))
            EXPECT_NE(help.find("\n  " + std::string(option->name) + " "), std::string::npos)
                << command.path << " " << option->name;
        EXPECT_NE(help.find("\n  -h, --help "), std::string::npos) << command.path;
        for (const cmdline::Command& other : program.commands) {
            // A description identical to this command's own is skipped, since finding it would
            // prove nothing.
            if (other.about.empty() || other.about == command.about) continue;
            EXPECT_EQ(help.find(other.about), std::string::npos) << command.path << " tells of " << other.path;
        }
        // A command's own help must stay under 40 lines.
        EXPECT_LT(std::ranges::count(help, '\n'), 40) << command.path;
    }
}

}  // namespace
}  // namespace tq7ctl
