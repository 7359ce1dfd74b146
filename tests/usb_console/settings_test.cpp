// Reading and writing the converter's settings over a logged-in simulated console, into and out of
// the picture both clients share: what comes back, what is told, and how a lost link ends it.

#include <gtest/gtest.h>

#include "tests/usb_console/link_fixture.h"
#include "usb_console/settings_exchanges.h"

// Prints an outcome as its quoted line, its error state and its quoted refusal, so a failed
// comparison of outcome lists shows every field.
void PrintTo(const usbconsole::SetOutcome& outcome, std::ostream* os) {
    *os << ::testing::PrintToString(outcome.line) << " " << outcome.errorState << " "
        << ::testing::PrintToString(outcome.refusal);
}

namespace {

// The notices as RecordingEvents records them, the kind's name before the text.
const std::string kLoaded = "done: Configuration loaded";
const std::string kSaved = "done: Configuration saved. Please restart the device to set configuration.";

// The console holds dhcp false, speed "100" and profile "udp_sockets". Loading turns these into
// the file's texts "Off", "100 Mbit/s" and "UDP Sockets", after one show command for each reply.
TEST_F(LinkTest, LoadingReadsTheThreeRepliesIntoThePicture) {
    sim::console::SimulatedConsole& console = StartConsole({.settings = {.ipAddress = "10.20.30.40",
                                                                         .submask = "255.255.0.0",
                                                                         .gateway = "10.20.0.1",
                                                                         .dhcp = false,
                                                                         .speed = "100",
                                                                         .profile = "udp_sockets"}});
    LogIn(m_link);
    // The picture starts with nothing read; the sink writes each reply into it.
    usbconsole::ShownSettings shown = usbconsole::UnreadShownSettings();
    usbconsole::ShownSettingsSink sink(shown);

    EXPECT_TRUE(usbconsole::LoadSettings(m_link, m_events, sink));

    EXPECT_EQ(usbconsole::FileValuesOf(shown), (settings::ConfigFileValues{.ipAddress = "10.20.30.40",
                                                                           .submask = "255.255.0.0",
                                                                           .gateway = "10.20.0.1",
                                                                           .dhcp = "Off",
                                                                           .speed = "100 Mbit/s",
                                                                           .profile = "UDP Sockets"}));
    EXPECT_EQ(LinesReceived(console), (Lines{"show network\n", "show ethernet\n", "show profile\n"}));
    EXPECT_EQ(m_events.Told(), Lines{kLoaded});
    const Lines& logged = m_events.Logged();
    // Guards the step below, where end() - 2 would point before the first entry if fewer than two
    // were logged.
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(Lines(logged.end() - 2, logged.end()), (Lines{"log: Load wlan ok", "log: Load serial ok"}));
}

TEST_F(LinkTest, ALostLinkEndsTheLoadAtTheFirstReply) {
    sim::console::SimulatedConsole& console = StartConsole();
    LogIn(m_link);
    // ScriptedDriver counts reads only once a limit is set, so the first read after this call is
    // read 0 and fails, along with every read after it.
    m_scripted.FailReadsFrom(0);
    usbconsole::ShownSettings shown = usbconsole::UnreadShownSettings();
    usbconsole::ShownSettingsSink sink(shown);

    EXPECT_FALSE(usbconsole::LoadSettings(m_link, m_events, sink));

    // Writes still go through, so the first command reaches the console; reading its reply fails,
    // and no further command is sent.
    EXPECT_EQ(LinesReceived(console), Lines{"show network\n"});
    EXPECT_EQ(m_events.Told(), (Lines{"view: disconnected", kToldConnectionError}));
    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
    EXPECT_FALSE(usbconsole::UsbIsOpen(m_link));
    // Nothing was read, so the picture stays as UnreadShownSettings left it.
    EXPECT_EQ(shown.ipAddress.text, "");
}

struct ApplyCase {
    std::string name;
    sim::console::ConsoleFaults faults;
    // Fails every write of a lone "\n". The command goes out one byte a write, so its line feed
    // fails at the end of the first command.
    bool lineFeedFails = false;
    // The outcome of each line sent, in order, as ApplySettings returns them.
    std::vector<usbconsole::SetOutcome> outcomes;
    Lines told;
    std::int32_t errorState;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// DHCP on: no address lines.
// A case is a row or two, as a table reads.
// clang-format off
const ApplyCase kApplies[] = {
    {.name = "EveryLineTaken", .outcomes = {{"set network static=off\n", usbconsole::kNoError, ""},
                  {"set network dhcp=on\n", usbconsole::kNoError, ""},
                  {"set ethernet speed=10\n", usbconsole::kNoError, ""},
                  {"set profile profile=ppp\n", usbconsole::kNoError, ""}},
     .told = {kSaved}, .errorState = usbconsole::kNoError},
    {.name = "ARefusalStopsTheRun", .faults = {.refusedSettings = {{"dhcp", "no DHCP server here"}}},
     .outcomes = {{"set network static=off\n", usbconsole::kNoError, ""},
                  {"set network dhcp=on\n", usbconsole::kSetRefused, "error: no DHCP server here\r\nSettings not changed."}},
     .told = {"refused: error: no DHCP server here\r\nSettings not changed."}, .errorState = usbconsole::kSetRefused},
    {.name = "ALostLinkEndsTheSession", .lineFeedFails = true,
     .outcomes = {{"set network static=off\n", usbconsole::kLinkFailed, ""}}, .told = {"view: disconnected", kToldConnectionError},
     .errorState = usbconsole::kLinkFailed},
};
// clang-format on

class ApplyTest : public LinkTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyTest, GivesEachLineSentWithItsOutcome) {
    const ApplyCase& c = GetParam();
    StartConsole({}, c.faults);
    LogIn(m_link);
    // The EveryLineTaken row expects kNoError, so this preset shows that ApplySettings resets the
    // link's error state at the start.
    m_link.errorState = usbconsole::kSetRefused;  // left from an earlier run: forgotten
    if (c.lineFeedFails) m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "\n"; });
    usbconsole::ShownSettings wanted = usbconsole::UnreadShownSettings();
    // DHCP on leaves out the three address lines. Speed position 1 and profile position 9 are sent
    // as "speed=10" and "profile=ppp".
    wanted.dhcp = usbconsole::ChoiceOfDhcp(settings::kDhcpOn);
    wanted.speed = usbconsole::ChoiceOfSpeed(1);
    wanted.profile = usbconsole::ChoiceOfProfile(9);

    EXPECT_EQ(usbconsole::ApplySettings(m_link, m_events, wanted), c.outcomes);

    EXPECT_EQ(m_events.Told(), c.told);
    EXPECT_EQ(m_link.errorState, c.errorState);
    // Only a link failure closes the link; a refusal leaves it open.
    EXPECT_EQ(usbconsole::UsbIsOpen(m_link), c.errorState != usbconsole::kLinkFailed);
}

// Each test is named after its row's name, for example ARefusalStopsTheRun.
INSTANTIATE_TEST_SUITE_P(Console, ApplyTest, ::testing::ValuesIn(kApplies),
                         [](const auto& row) { return row.param.name; });

// A client that wants the session ended (tq7ctl on a signal) gets each line's outcome as its answer
// comes, and nothing more is sent after the exchange under way, so it can still log out.
TEST_F(LinkTest, AStoppedClientGetsEachOutcomeAsItComesAndNothingMoreIsSent) {
    sim::console::SimulatedConsole& console = StartConsole();
    LogIn(m_link);
    usbconsole::ShownSettings wanted = usbconsole::UnreadShownSettings();
    wanted.dhcp = usbconsole::ChoiceOfDhcp(settings::kDhcpOn);
    wanted.speed = usbconsole::ChoiceOfSpeed(1);
    wanted.profile = usbconsole::ChoiceOfProfile(9);
    std::vector<usbconsole::SetOutcome> answered;

    const std::vector<usbconsole::SetOutcome> outcomes =
        usbconsole::ApplySettings(m_link, m_events, wanted, [&](const usbconsole::SetOutcome& outcome) {
            answered.push_back(outcome);
            m_events.Stop();
        });

    EXPECT_EQ(outcomes, (std::vector<usbconsole::SetOutcome>{{"set network static=off\n", usbconsole::kNoError, ""}}));
    EXPECT_EQ(answered, outcomes);
    EXPECT_EQ(LinesReceived(console), Lines{"set network static=off\n"});
    // The run did not finish, so no saved notice is given.
    EXPECT_TRUE(m_events.Told().empty()) << "told it was saved";
    EXPECT_EQ(m_link.errorState, usbconsole::kNoError);
    EXPECT_TRUE(usbconsole::UsbIsOpen(m_link));

    usbconsole::ShownSettings shown = usbconsole::UnreadShownSettings();
    usbconsole::ShownSettingsSink sink(shown);
    // While the client is stopping, the load still returns true but sends no command. The
    // console's log is unchanged and the profile is still unread.
    EXPECT_TRUE(usbconsole::LoadSettings(m_link, m_events, sink));
    EXPECT_EQ(LinesReceived(console), Lines{"set network static=off\n"});
    EXPECT_TRUE(shown.profile.notRead);
}

}  // namespace
