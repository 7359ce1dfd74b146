// The program's command line, read before Qt starts as well as after.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QStringList Arguments(std::initializer_list<const char*> given) {
    // The first entry takes the place of the program name, so the given options start at index 1.
    QStringList arguments{QStringLiteral("tq7config")};
    for (const char* argument : given) arguments << QString::fromUtf8(argument);
    return arguments;
}

TEST(CommandLine, ReadsEachOption) {
    // The cases show that -h reads as --help and that flags combine in either order.
    const struct {
        QStringList arguments;
        bool help, version, simulate;
    } cases[] = {
        {Arguments({}), false, false, false},           {Arguments({"--simulate"}), false, false, true},
        {Arguments({"--help"}), true, false, false},    {Arguments({"-h", "--simulate"}), true, false, true},
        {Arguments({"--version"}), false, true, false},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<CommandLine> line = ParseCommandLine(c.arguments, error);
        // Ends the test at the first refused line, since the checks below read through the
        // optional.
        ASSERT_TRUE(line) << qPrintable(c.arguments.join(' ')) << ": " << qPrintable(error);
        EXPECT_EQ(line->help, c.help) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(line->version, c.version) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(line->simulate, c.simulate) << qPrintable(c.arguments.join(' '));
    }
}

// Qt's own options are refused too: they are read only once Qt has taken them out. The problem is
// one line, and says where the options are listed.
TEST(CommandLine, NamesTheArgumentItRefusesAsGiven) {
    // The first refused argument is named as typed. With -platform ahead of --help, -platform is
    // what is named. The --ttl cases show that only plain digits from 1 to 255 are taken: a sign,
    // a leading space and leading zeros are all refused.
    const struct {
        QStringList arguments;
        const char* refused;
    } cases[] = {
        {Arguments({"--bogus"}), "unknown argument \"--bogus\""},
        {Arguments({"--simulate", "-x"}), "unknown argument \"-x\""},
        {Arguments({"--simulate=yes"}), "unknown argument \"--simulate=yes\""},
        {Arguments({"-simulate"}), "unknown argument \"-simulate\""},
        {Arguments({"converter"}), "unknown argument \"converter\""},
        {Arguments({"-platform", "offscreen", "--help"}), "unknown argument \"-platform\""},
        {Arguments({"--interface", "eth0", "extra"}), "unknown argument \"extra\""},
        {Arguments({"--interface"}), "--interface needs a NAME after it"},
        {Arguments({"--simulate", "--interface"}), "--interface needs a NAME after it"},
        {Arguments({"--ttl"}), "--ttl needs a N after it"},
        {Arguments({"--ttl", "0"}), "bad value for --ttl \"0\": expected a whole number from 1 to 255"},
        {Arguments({"--ttl=256"}), "bad value for --ttl \"256\": expected a whole number from 1 to 255"},
        {Arguments({"--ttl", "+8"}), "bad value for --ttl \"+8\": expected a whole number from 1 to 255"},
        {Arguments({"--ttl", " 8"}), "bad value for --ttl \" 8\": expected a whole number from 1 to 255"},
        {Arguments({"--ttl", "0008"}), "bad value for --ttl \"0008\": expected a whole number from 1 to 255"},
        {Arguments({"--ttl", "eight"}), "bad value for --ttl \"eight\": expected a whole number from 1 to 255"},
        {Arguments({"--ttl", "8", "--bogus"}), "unknown argument \"--bogus\""},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseCommandLine(c.arguments, error)) << c.refused;
        // The whole error must be the refusal followed by the help hint, for example unknown
        // argument "-x" (tq7config --help lists the options).
        EXPECT_EQ(error, QString::fromUtf8(c.refused) + " (tq7config --help lists the options)");
    }
}

TEST(CommandLine, TakesEachInterfaceNamed) {
    QString error;
    // --interface takes its name either as the next argument or after =, and repeated names
    // accumulate in the order given.
    const std::optional<CommandLine> line =
        ParseCommandLine(Arguments({"--interface", "eth0", "--interface=wlan0", "--simulate"}), error);
    ASSERT_TRUE(line) << qPrintable(error);
    EXPECT_EQ(line->interfaces, (QStringList{"eth0", "wlan0"}));
    EXPECT_TRUE(line->simulate);
    // The usage text must show the option together with its placeholder.
    EXPECT_TRUE(UsageText().contains("--interface NAME")) << qPrintable(UsageText());
}

// How every engine instance of the program sends: the simulated converter is searched for on
// this computer alone, the interfaces named alone, with the TTL given.
TEST(CommandLine, GivesEveryEngineInstanceTheChoicesOfTheLine) {
    // --simulate alone turns on loopbackOnly, interface names carry over, and the TTL defaults to
    // 64. When --ttl is repeated, the last one wins: 32 then 9 gives 9.
    const struct {
        QStringList arguments;
        bool loopbackOnly;
        std::vector<std::string> interfaces;
        int ttl;
    } cases[] = {
        {Arguments({}), false, {}, 64},
        {Arguments({"--simulate"}), true, {}, 64},
        {Arguments({"--interface", "eth0", "--interface=wlan0"}), false, {"eth0", "wlan0"}, 64},
        {Arguments({"--ttl", "1"}), false, {}, 1},
        {Arguments({"--ttl=255", "--simulate"}), true, {}, 255},
        {Arguments({"--ttl", "32", "--ttl", "9"}), false, {}, 9},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<CommandLine> line = ParseCommandLine(c.arguments, error);
        ASSERT_TRUE(line) << qPrintable(c.arguments.join(' ')) << ": " << qPrintable(error);
        // The engine options are derived from the parsed line, with interface names compared as
        // std::string.
        const lanlist::EngineOptions engine = EngineOptionsOf(*line);
        EXPECT_EQ(engine.loopbackOnly, c.loopbackOnly) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(engine.interfaces, c.interfaces) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(engine.multicastTtl, c.ttl) << qPrintable(c.arguments.join(' '));
    }
    // Like --interface, --ttl must appear in the usage text with its placeholder.
    EXPECT_TRUE(UsageText().contains("--ttl N")) << qPrintable(UsageText());
}

}  // namespace
