/*
 * Tests for the console commands the window uses over a logged-in simulated console. The
 * Disconnect button's logout, the restart, set commands and show commands are checked, mostly as
 * parameter tables. Each case checks what the call returns, the link's error state, the lines the
 * console received or the driver's byte writes, the messages shown and the window's state.
 * ScriptedDriver fails chosen writes or reads to stand for a lost cable.
 */
#include <gtest/gtest.h>

#include "tests/usb_window/console_fixture.h"

namespace {

using sim::console::ConsoleFaults;
using sim::console::ConsoleState;

// The length 6 keeps the embedded NUL and the carriage return: "exit" is 4 bytes, then "\0" and
// "\r". Built from the bare literal, the string would stop at the NUL and hold only "exit".
const std::string kExit("exit\0\r", 6);

// The Disconnect button's logout, on the user-interface thread.
struct LogoutCase {
    std::string name;
    ConsoleFaults faults;
    bool linkFailedBefore = false;  // the last driver call had failed
    bool exitFails = false;         // the driver fails every "exit" write
    // What ConsoleLogout returns; for example kUndecided when no reply settles the logout, or when
    // nothing could be sent.
    usbconsole::LogoutResult result;
    // The lines the console received: once for a plain logout, six times when every reply is a
    // login prompt, none after a failed driver call.
    std::vector<std::string> lines;
    QStringList messages;
    bool linkOpen;
    // The window is preset to this state and must still show it after the logout.
    WindowState window;
};

void PrintTo(const LogoutCase& c, std::ostream* os) { *os << c.name; }

// A case is a row or two, as a table reads.
// clang-format off
const LogoutCase kLogouts[] = {
    {.name = "LogsOutAndCloses", .result = usbconsole::LogoutResult::kLoggedOut, .lines = {kExit}, .linkOpen = false,
     .window = kLoggedOutWindow},
    {.name = "EveryReplyALoginPromptLeavesItConnected", .faults = {.replies = {{"exit", "login: "}}},
     .result = usbconsole::LogoutResult::kUndecided, .lines = Repeated(6, {kExit}), .linkOpen = true, .window = {}},
    {.name = "AfterAFailedDriverCallNothingIsSent", .linkFailedBefore = true, .result = usbconsole::LogoutResult::kUndecided,
     .linkOpen = true, .window = {}},
    {.name = "ADriverFailureDisconnectsAndReports", .exitFails = true, .result = usbconsole::LogoutResult::kFailed,
     .messages = {kConnectionError}, .linkOpen = false, .window = kLoggedOutWindow},
};
// clang-format on

class LogoutTest : public ConsoleTest, public ::testing::WithParamInterface<LogoutCase> {};

// A logged-in session that every row logs out of. Rows vary the console's replies, an earlier
// driver failure and a failing "exit" write.
TEST_P(LogoutTest, LeavesTheLinkAndTheWindow) {
    const LogoutCase& c = GetParam();
    StartConsole({.startLoggedIn = true}, c.faults);
    OpenLoggedInLink();
    // An entry from before the logout; it must be gone afterwards, whatever the result.
    g_lbLog.AddString("from before");
    // Marks the last driver call as failed; the row expects nothing to be sent and the logout left
    // undecided.
    if (c.linkFailedBefore) m_link.lastStatus = platform::FtdiStatus::kIoError;
    if (c.exitFails) m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == kExit; });
    PresetWindow(c.window);

    EXPECT_EQ(usbconsole::ConsoleLogout(m_link, WindowEvents(), usbconsole::LogoutCaller::kDisconnect), c.result);

    EXPECT_EQ(LinesReceived(), c.lines);
    EXPECT_FALSE(LogEntries().contains("from before"));
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(usbconsole::UsbIsOpen(m_link), c.linkOpen);
    ExpectWindow(c.window);
}

INSTANTIATE_TEST_SUITE_P(Console, LogoutTest, ::testing::ValuesIn(kLogouts),
                         [](const auto& row) { return row.param.name; });

struct RestartCase {
    std::string name;
    ConsoleFaults faults;
    bool lineFeedFails = false;
    // 0 when the restart is accepted, 1 when it fails, as ConsoleRestart returns it.
    std::int32_t errorState;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

// A case is a row or two, as a table reads.
// clang-format off
const RestartCase kRestarts[] = {
    {.name = "Accepted", .errorState = 0},
    {.name = "ErrorInTheReplyIsAFailure", .faults = {.failingCommands = {"boot action=r"}}, .errorState = 1},
    {.name = "LowerCaseErrorIsNot", .faults = {.replies = {{"boot action=r", "boot action=r\r\nerror: later\r\n"}}},
     .errorState = 0},
    {.name = "AFailedLastWriteIsAFailure", .lineFeedFails = true, .errorState = 1},
};
// clang-format on

class RestartTest : public ConsoleTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, SendsTheBootCommandByteByByte) {
    const RestartCase& c = GetParam();
    // kEndlessBoot keeps the console booting after the restart, so nothing it says afterwards
    // reaches the checks.
    StartConsole({.startLoggedIn = true, .bootSilence = kEndlessBoot}, c.faults);
    OpenLoggedInLink();
    if (c.lineFeedFails) m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "\n"; });
    // Presets the opposite of the expected state: kLinkFailed when 0 is expected, kNoError
    // otherwise. The check below then shows that ConsoleRestart set the state itself.
    m_link.errorState = c.errorState == 0 ? usbconsole::kLinkFailed : usbconsole::kNoError;

    EXPECT_EQ(usbconsole::ConsoleRestart(m_link, WindowEvents()), c.errorState);
    EXPECT_EQ(m_link.errorState, c.errorState);

    std::vector<std::string> bytes;
    // One expected write per byte of "boot action=r\n": 14 writes in all, the last being the lone
    // line feed.
    for (const char byte : std::string_view("boot action=r\n")) bytes.emplace_back(1, byte);
    // The failed line feed is not recorded, which leaves 13 writes.
    if (c.lineFeedFails) bytes.pop_back();
    EXPECT_EQ(m_scripted.Writes(), bytes);  // no logout first, one byte a write
    EXPECT_TRUE(Messages().isEmpty());      // the window reports it
}

INSTANTIATE_TEST_SUITE_P(Console, RestartTest, ::testing::ValuesIn(kRestarts),
                         [](const auto& row) { return row.param.name; });

// After an accepted restart the console is booting, and the log holds the echo and the reboot
// notice as one entry.
TEST_F(ConsoleTest, ARestartAcceptedReachesTheConsole) {
    StartConsole({.startLoggedIn = true, .bootSilence = kEndlessBoot});
    OpenLoggedInLink();
    EXPECT_EQ(usbconsole::ConsoleRestart(m_link, WindowEvents()), usbconsole::kNoError);
    EXPECT_EQ(m_console->State(), ConsoleState::kBooting);
    EXPECT_EQ(LogEntries(), QStringList({"boot action=r\r\n\r\nRebooting...\r\n"}));
}

// A set command's answer as the converter gives it, after an echo of at least twenty bytes.
struct SetCase {
    std::string name;
    std::string reply;  // empty: the simulated console's own answer
    // 0 when the set is accepted, 2 when the converter refuses it.
    std::int32_t errorState;
    QStringList messages;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

const std::string kSetCommand = "set network ip=10.0.0.7";
// The converter's echo of the command: 23 bytes plus "\r\n", 25 in all, which is past the twenty
// bytes that are not looked at.
const std::string kEcho = kSetCommand + "\r\n";

// A case is a row or two, as a table reads.
// clang-format off
const SetCase kSets[] = {
    {.name = "Accepted", .errorState = 0},
    {.name = "TheRefusalShowsTheErrorLineAndTheNext",
     .reply = kEcho + "error: busy\r\nSettings not changed.\r\n\r\n#> ", .errorState = 2,
     .messages = {"error: busy\r\nSettings not changed."}},
    {.name = "ErrorInTheFirstTwentyBytesIsNotLookedAt", .reply = "an error echoed back:\r\n\r\n#> ", .errorState = 0},
    {.name = "ErrorPastTheExaminedBytesIsNotLookedAt", .reply = kEcho + std::string(170, '.') + "error: late\r\n",
     .errorState = 0},
    {.name = "ARefusalWithoutAFollowingLineRunsToTheEnd", .reply = kEcho + "error: last line\r\n", .errorState = 2,
     .messages = {"error: last line\r\n"}},
    {.name = "ARefusalWithoutALineFeedRunsToTheEnd", .reply = kEcho + "error: cut short", .errorState = 2,
     .messages = {"error: cut short"}},
};
// clang-format on

class SetTest : public ConsoleTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTest, ReadsTheConvertersAnswer) {
    const SetCase& c = GetParam();
    ConsoleFaults faults;
    // Replaces the console's answer to this one command; the other rows keep the console's own
    // answer.
    if (!c.reply.empty()) faults.replies[kSetCommand] = c.reply;
    StartConsole({.startLoggedIn = true}, faults);
    OpenLoggedInLink();
    // Presets the opposite error state, so the check shows that ConsoleSendSet set it.
    m_link.errorState = c.errorState == 0 ? usbconsole::kLinkFailed : usbconsole::kNoError;

    EXPECT_EQ(usbconsole::ConsoleSendSet(m_link, WindowEvents(), kSetCommand + "\n").errorState, c.errorState);
    EXPECT_EQ(m_link.errorState, c.errorState);
    EXPECT_EQ(Messages(), c.messages);
    // One write per byte of the command plus its line feed: 23 + 1 = 24.
    EXPECT_EQ(m_scripted.Writes().size(), kSetCommand.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Console, SetTest, ::testing::ValuesIn(kSets), [](const auto& row) { return row.param.name; });

// A lost link fails both kinds of command. The state is reset between calls so that each call is
// seen setting kLinkFailed itself.
TEST_F(ConsoleTest, SetAndShowCommandsFailOnTheDriver) {
    StartConsole({.startLoggedIn = true});
    OpenLoggedInLink();
    m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == "\n"; });
    EXPECT_EQ(usbconsole::ConsoleSendSet(m_link, WindowEvents(), "set ethernet speed=auto\n").errorState,
              usbconsole::kLinkFailed);
    m_link.errorState = usbconsole::kNoError;
    EXPECT_FALSE(usbconsole::ConsoleShow(m_link, "show network"));
    EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);

    // An empty function turns write failures off; Write only asks m_failWrite when it holds one.
    m_scripted.FailWritesOf({});
    // The first read from here on fails, so the set's write goes out but its answer cannot be
    // read.
    m_scripted.FailReadsFrom(0);
    m_link.errorState = usbconsole::kNoError;
    EXPECT_EQ(usbconsole::ConsoleSendSet(m_link, WindowEvents(), "set ethernet speed=auto\n").errorState,
              usbconsole::kLinkFailed);
    EXPECT_TRUE(Messages().isEmpty());  // the apply worker reports it
}

// ConsoleShow only sends and reads; the caller finds the reply, echo first, through UsbReplyText.
TEST_F(ConsoleTest, AShowCommandLeavesTheReplyInTheReceiveBuffer) {
    StartConsole({.startLoggedIn = true});
    OpenLoggedInLink();
    ASSERT_TRUE(usbconsole::ConsoleShow(m_link, "show network"));
    EXPECT_TRUE(usbconsole::UsbReplyText(m_link).starts_with("show network\r\n"));
    EXPECT_NE(usbconsole::UsbReplyText(m_link).find("ipaddress : 192.168.1.50"), std::string_view::npos);
    // "show network\n" is 13 bytes, sent as 13 writes of one byte each.
    EXPECT_EQ(m_scripted.Writes().size(), std::string_view("show network\n").size());
    EXPECT_EQ(LinesReceived(), std::vector<std::string>{"show network\n"});
}

}  // namespace
