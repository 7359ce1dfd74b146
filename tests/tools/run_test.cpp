// The command line through the whole tool, for the paths that end before anything is sent.

#include "tools/tq7ctl/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

#include "platform/time.h"
#include "product_version.h"
#include "tools/command_line/option_table.h"
#include "tools/tq7ctl/command_line.h"
#include "tools/tq7ctl/command_table.h"

namespace tq7ctl {
namespace {

struct Outcome {
    ExitCode exit;
    std::string out;
    std::string err;
    std::vector<bool> passwordAsks;  // fromStdin of each ask
};

Outcome RunWith(const std::vector<std::string_view>& args, std::optional<std::string_view> timeScale = {},
                PasswordResult password = {std::nullopt, "no password for the test"}) {
    std::ostringstream out, err;
    Outcome outcome{};
    std::istringstream in;
    const Surroundings surroundings{out, err, timeScale,
                                    [&](bool fromStdin, PasswordUse) {
                                        outcome.passwordAsks.push_back(fromStdin);
                                        return password;
                                    },
                                    in};
    outcome.exit = Run(args, surroundings);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

class RunTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetTimeScale(1.0); }
};

// Every help fits a terminal of 80 columns, and the whole help names every option of discover.
TEST_F(RunTest, EveryHelpFitsEightyColumns) {
    for (const cmdline::Command& command : Tq7ctlProgram().commands) {
        std::vector<std::string_view> args;
        for (const auto word : std::views::split(command.path, ' ')) args.emplace_back(word.begin(), word.end());
        if (command.path.empty()) args.clear();
        args.push_back("--help");
        const Outcome help = RunWith(args);
        SCOPED_TRACE(command.path);
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    const Outcome whole = RunWith({"--help"});
    for (const char* option : {"--csv", "--watch", "--json", "--seconds"})
        EXPECT_NE(whole.out.find(option), std::string::npos) << option;
}

// The whole help, or the help of the command --help follows, without the others'.
TEST_F(RunTest, HelpGoesToStdoutWithStatusZero) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view shown;
        std::string_view leftOut;  // empty: the whole help
    };
    const Case cases[] = {
        {{"--help"}, "set-network MAC IP MASK GATEWAY", ""},
        {{"help"}, "set-network MAC IP MASK GATEWAY", ""},
        {{"reboot", "--help"}, "usage: tq7ctl reboot MAC [--password-stdin] [--wait]", "set-network"},
        {{"usb", "--help"}, "usb set [USB OPTIONS] [--ip A]", "set-network"},
        {{"usb", "show", "--password-stdin", "--help"}, "usage: tq7ctl usb show [USB OPTIONS] [--json]", "usb set"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunWith(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.exit, kExitOk) << shown;
        EXPECT_NE(outcome.out.find(c.shown), std::string::npos) << shown << ":\n" << outcome.out;
        if (!c.leftOut.empty()) {
            EXPECT_EQ(outcome.out.find(c.leftOut), std::string::npos) << shown;
        }
        EXPECT_EQ(outcome.err, "") << shown;
        EXPECT_TRUE(outcome.passwordAsks.empty()) << shown;
    }
}

TEST_F(RunTest, VersionGoesToStdoutWithStatusZero) {
    const Outcome outcome = RunWith({"--version"});
    EXPECT_EQ(outcome.exit, kExitOk);
    EXPECT_EQ(outcome.out, std::string("tq7ctl ") + kProductVersion + "\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.passwordAsks.empty());
}

// One line: what is wrong, then where the help of the command at fault is.
void ExpectOneLineNaming(const std::string& err, std::string_view named, std::string_view help,
                         const std::string& shown) {
    EXPECT_EQ(std::ranges::count(err, '\n'), 1) << shown << ": " << err;
    EXPECT_TRUE(err.starts_with("tq7ctl: ")) << shown << ": " << err;
    EXPECT_NE(err.find(named), std::string::npos) << shown << ": " << err;
    EXPECT_TRUE(err.ends_with(" " + std::string(help) + "\n")) << shown << ": " << err;
}

TEST_F(RunTest, UsageErrorsExitTwoWithTheBadArgumentAndWhereTheHelpIsOnStderr) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<std::string_view> timeScale;
        std::string_view named;
        std::string_view help;
    };
    const Case cases[] = {
        {{}, {}, "no command given", "(tq7ctl --help)"},
        {{"explode"}, {}, "unknown command 'explode'", "(tq7ctl --help)"},
        {{"query", "00:40:9d:01:02"}, {}, "bad MAC address '00:40:9d:01:02'", "(tq7ctl query --help)"},
        {{"set-network", "00:40:9d:01:02:03", "1.2.3.4", "255.0.0.0", "1.2.3"},
         {},
         "bad gateway '1.2.3'",
         "(tq7ctl set-network --help)"},
        {{"discover", "--seconds", "zero"}, {}, "--seconds 'zero'", "(tq7ctl discover --help)"},
        {{"discover", "--seconds", "2", "--seconds=3"}, {}, "--seconds given twice", "(tq7ctl discover --help)"},
        {{"query", "00:40:9d:01:02:03"}, "0", "bad TQ7_TIME_SCALE '0'", "(tq7ctl query --help)"},
        {{"discover"}, "fast", "bad TQ7_TIME_SCALE 'fast'", "(tq7ctl discover --help)"},
        {{"usb"}, {}, "usb needs a command", "(tq7ctl usb --help)"},
        {{"usb", "--all", "report"}, {}, "unknown usb command '--all'", "(tq7ctl usb --help)"},
        {{"usb", "set", "--password-stdin"}, {}, "usb set needs something to set", "(tq7ctl usb set --help)"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunWith(c.args, c.timeScale);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.exit, kExitUsage) << shown;
        ExpectOneLineNaming(outcome.err, c.named, c.help, shown);
        EXPECT_EQ(outcome.out, "") << shown;
        EXPECT_TRUE(outcome.passwordAsks.empty()) << shown;
    }
    EXPECT_EQ(platform::TimeScale(), 1.0);
}

TEST_F(RunTest, ConfigurationCommandsAskForThePasswordAndStopWhenThereIsNone) {
    struct Case {
        std::vector<std::string_view> args;
        bool fromStdin;
    };
    const Case cases[] = {
        {{"dhcp", "00:40:9d:01:02:03"}, false},
        {{"dhcp", "00:40:9d:01:02:03", "--password-stdin"}, true},
        {{"reboot", "--password-stdin", "--wait", "00:40:9d:01:02:03"}, true},
        {{"set-network", "00:40:9d:01:02:03", "10.0.0.7", "255.255.255.0", "10.0.0.1"}, false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunWith(c.args, "0.5", {std::nullopt, "the password is longer than 255 bytes"});
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(outcome.exit, kExitUsage) << shown;
        EXPECT_EQ(outcome.passwordAsks, std::vector<bool>{c.fromStdin}) << shown;
        EXPECT_NE(outcome.err.find("tq7ctl: the password is longer than 255 bytes"), std::string::npos) << shown;
        ExpectOneLineNaming(outcome.err, "255 bytes", "(tq7ctl " + std::string(c.args[0]) + " --help)", shown);
    }
    // The scale is taken from the environment before the password is asked for.
    EXPECT_EQ(platform::TimeScale(), 0.5);
}

// A plan of bad rows is refused by its first hundred problems in the order of their lines, those
// found reading it among those found checking it, and by how many more there are.
TEST_F(RunTest, ApplyNamesTheFirstHundredProblemsOfABadPlanAndCountsTheRest) {
    const std::string file = "tq7-plan-of-bad-rows.csv";
    std::string plan =
        "mac,planned_ip,planned_mask,planned_gateway,planned_dhcp\n"
        "00:40:9d:00:00:01,10.0.0.5,255.255.255.0,,off\n";
    std::string expected;
    for (int line = 3; line < 303; ++line) {
        std::string problem;
        if (line % 2 == 1) {
            char mac[18];
            std::snprintf(mac, sizeof mac, "00:40:9d:00:%02x:%02x", line >> 8, line & 0xff);
            plan += std::string(mac) + ",10.0.0.5,255.255.255.0,,off\n";
            problem = "10.0.0.5 is planned on line 2 too";
        } else {
            plan += "00:40:9d:00:00:02,,,,maybe\n";
            problem = "bad planned_dhcp 'maybe': expected on or off";
        }
        if (line < 103) expected += "tq7ctl: " + file + " line " + std::to_string(line) + ": " + problem + "\n";
    }
    expected += "tq7ctl: and 200 more\ntq7ctl: the plan was refused (300 problems); nothing was sent\n";
    std::ofstream(file, std::ios::binary) << plan;
    const Outcome outcome = RunWith({"apply", file});
    std::filesystem::remove(file);
    EXPECT_EQ(outcome.exit, kExitUsage);
    EXPECT_EQ(outcome.err, expected);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.passwordAsks.empty());
}

// The words of a table entry's path ("usb show": "usb", "show").
std::vector<std::string_view> Words(std::string_view path) {
    std::vector<std::string_view> words;
    for (const auto word : std::views::split(path, ' ')) words.emplace_back(word.begin(), word.end());
    return words;
}

// Only the table leads from a line to what runs: each entry is reached by its own words, and a
// word no entry has, or none where a command must follow, runs nothing at all, so that no typo
// and no forgotten entry can end in a command that changes a converter.
TEST_F(RunTest, EveryEntryIsReachedByItsOwnWordsAndAWrongOrMissingWordRunsNothing) {
    const cmdline::Program& program = Tq7ctlProgram();
    for (const CommandEntry& entry : Tq7ctlCommands()) {
        const std::string_view path = entry.line.path;
        std::vector<std::string_view> words = Words(path);

        words.push_back("--help");
        EXPECT_EQ(ParseCommandLine(words).entry, &entry) << path;
        words.pop_back();
        // What runs nothing of its own shows its help: the program, help and a group.
        if (!entry.run) {
            EXPECT_TRUE(path.empty() || path == kHelpCommand || !cmdline::CommandsBelow(program, entry.line).empty())
                << path;
        }

        std::vector<std::vector<std::string_view>> wrong;
        std::vector<std::string> misspelled;
        misspelled.reserve(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::vector<std::string_view> line = words;
            line[i] = misspelled.emplace_back(std::string(words[i]) + "x");
            wrong.push_back(line);
        }
        if (!cmdline::CommandsBelow(program, entry.line).empty()) wrong.push_back(words);  // the command left out
        for (const auto& line : wrong) {
            const std::string shown = ::testing::PrintToString(line);
            EXPECT_FALSE(ParseCommandLine(line).invocation) << shown;
            const Outcome outcome = RunWith(line);
            EXPECT_EQ(outcome.exit, kExitUsage) << shown;
            EXPECT_EQ(outcome.out, "") << shown;
            EXPECT_TRUE(outcome.passwordAsks.empty()) << shown;
        }
    }
}

}  // namespace
}  // namespace tq7ctl
