// tq7sim's command line, read by the same rules as tq7ctl's.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "sim/module.h"
#include "tools/tq7sim/command_line.h"

namespace tq7sim {
namespace {

using namespace std::chrono_literals;

// Shared module spec of comma-separated key=value pairs; the spaced case passes it as the value
// after --module. A spec holding only ip is refused in the last refusal case, with an error that
// starts '--module: '.
const std::string_view kModule = "mac=02:00:00:00:02:0a,ip=10.0.0.5";

// Both argument lists mean the same thing and must produce the same Invocation.
TEST(Tq7simCommandLine, TakesEachValueAfterItsOptionOrAfterEquals) {
    // --module may be given more than once and each one adds a module, while single-value options
    // such as --port are refused when repeated.
    const std::vector<std::string_view> spaced{"--module",         kModule,
                                               "--port",           "0",
                                               "--bind",           "127.0.0.1",
                                               "--reboot-silence", "0.5",
                                               "--module",         "mac=02:00:00:00:02:0b,ip=10.0.0.6",
                                               "--log-requests"};
    // Only the first '=' splits an option from its value, so '--module=mac=...,ip=...' keeps its
    // whole spec, including its own '=' signs.
    const std::vector<std::string_view> joined{
        "--module=mac=02:00:00:00:02:0a,ip=10.0.0.5", "--port=0",      "--bind=127.0.0.1", "--reboot-silence=0.5",
        "--module=mac=02:00:00:00:02:0b,ip=10.0.0.6", "--log-requests"};
    for (const auto& args : {spaced, joined}) {
        const ParsedCommandLine parsed = ParseCommandLine(args);
        // The parse error is streamed into the failure message, so a refusal shows why it
        // happened.
        ASSERT_TRUE(parsed.invocation) << parsed.error;
        const Invocation& invocation = *parsed.invocation;
        EXPECT_EQ(invocation.lan.port, 0);
        EXPECT_EQ(invocation.lan.interfaces, std::vector<std::uint32_t>{*sim::ParseIpv4("127.0.0.1")});
        // --reboot-silence is read in seconds, so "0.5" becomes 500 ms.
        EXPECT_EQ(invocation.lan.rebootSilence, 500ms);
        // Modules keep the order given, so index 1 is the second --module, the one with ip
        // 10.0.0.6.
        ASSERT_EQ(invocation.modules.size(), 2u);
        EXPECT_EQ(invocation.modules[1].description.ipAddress, *sim::ParseIpv4("10.0.0.6"));
        // --usb was not given; the modules alone meet the rule of at least one --module or --usb.
        EXPECT_FALSE(invocation.usb);
        EXPECT_TRUE(invocation.logRequests);
    }
}

TEST(Tq7simCommandLine, HelpAndVersionNeedNothingElse) {
    // Help wins even with nothing else given, which would normally be refused, and even after
    // '--port x', whose value would otherwise be bad.
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{"--help"}, {"-h"}, {"--usb", "--port", "x", "--help"}}) {
        const ParsedCommandLine parsed = ParseCommandLine(args);
        ASSERT_TRUE(parsed.invocation) << parsed.error;
        EXPECT_TRUE(parsed.invocation->help);
    }
    const ParsedCommandLine version = ParseCommandLine(std::vector<std::string_view>{"--version"});
    ASSERT_TRUE(version.invocation) << version.error;
    EXPECT_TRUE(version.invocation->version);
}

// Each case checks only that the error contains the named text, so a message may carry more.
TEST(Tq7simCommandLine, RefusesWhatItCannotReadAndNamesIt) {
    // Most cases add --usb so the earlier rule of at least one --module or --usb is met and the
    // error tested is the intended one. '--port=' with an empty value is reported as needing a
    // value, while '--port=65536' is past the 16-bit port range and reported as a bad value. Flags
    // such as --usb and --log-requests take no '=value'.
    const struct {
        std::vector<std::string_view> args;
        std::string_view named;
    } cases[] = {
        {{}, "give at least one --module, or --usb"},
        {{"--usb", "--port", "1", "--port", "2"}, "--port given twice"},
        {{"--usb", "--reboot-silence=1", "--reboot-silence=2"}, "--reboot-silence given twice"},
        {{"--usb", "--port=65536"}, "bad value for --port '65536'"},
        {{"--usb", "--port="}, "--port needs a value"},
        {{"--usb", "--bind", "localhost"}, "bad value for --bind 'localhost'"},
        {{"--usb", "--reboot-silence", "86401"}, "bad value for --reboot-silence '86401'"},
        {{"--usb", "--usb=yes"}, "unknown option '--usb=yes'"},
        {{"--usb", "--log-requests=yes"}, "unknown option '--log-requests=yes'"},
        {{"--usb", "extra"}, "unexpected argument 'extra'"},
        {{"--module", "ip=10.0.0.5"}, "--module: "},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.args);
        // A refusal leaves the invocation empty; the arguments are printed to identify the failing
        // case.
        EXPECT_FALSE(parsed.invocation) << ::testing::PrintToString(c.args);
        EXPECT_NE(parsed.error.find(c.named), std::string::npos)
            << ::testing::PrintToString(c.args) << ": " << parsed.error;
    }
}

}  // namespace
}  // namespace tq7sim
