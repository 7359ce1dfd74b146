// The console login and logout over a simulated console: the views and messages the library
// reports, in the order it reports them, and what it leaves in the link.

#include <gtest/gtest.h>

#include "tests/usb_console/link_fixture.h"

namespace {

using sim::console::ConsoleFaults;
using sim::console::ConsoleOptions;

// "exit" followed by NUL and CR, six bytes in all; the explicit length keeps the NUL from ending
// the string.
const std::string kExit("exit\0\r", 6);
const std::string kConnected = "done: Connected";

// One connect scenario: how the console starts, which faults and driver failures it meets, and
// what the connect must return, tell and leave behind.
struct ConnectCase {
    std::string name;
    ConsoleOptions options;
    ConsoleFaults faults;
    std::string password = "tq7";
    std::string failingWrite;  // these exact bytes never reach the line
    int firstFailingRead = -1;

    bool loggedIn;
    Lines told;
    // Rows that leave this empty expect the console to end with nobody logged in.
    std::string consoleUser;  // who the console has logged in at the end
};

// Gives gtest the row's name, so a failure names its case instead of dumping the struct.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

// A case is a row or two, as a table reads.
// clang-format off
const ConnectCase kConnects[] = {
    {.name = "AtTheLoginPrompt", .loggedIn = true, .told = {"view: logging in", "view: connected", kConnected},
     .consoleUser = "root"},
    {.name = "WhoeverWasLoggedInIsLoggedOutFirst", .options = {.startLoggedIn = true}, .loggedIn = true,
     .told = {"view: logged out", "view: logging in", "view: connected", kConnected}, .consoleUser = "root"},
    {.name = "ALogoutThatDecidesNothingShowsNothing", .options = {.startLoggedIn = true},
     .faults = {.replies = {{"exit", "login: "}}}, .loggedIn = true,
     .told = {"view: logging in", "view: connected", kConnected}, .consoleUser = "root"},
    {.name = "AWrongPassword", .password = "nope", .loggedIn = false,
     .told = {"view: logging in", "view: disconnected", "failed: Wrong login or password"}},
    {.name = "ALoginEndingOnADriverFailure", .firstFailingRead = 1, .loggedIn = false,
     .told = {"view: logging in", "view: disconnected", kToldConnectionError}},
    {.name = "ASilentConsole", .faults = {.silent = true}, .loggedIn = false,
     .told = {"view: ready to connect", kToldConnectionError}},
    {.name = "ALogoutFailingOnTheDriver", .options = {.startLoggedIn = true}, .failingWrite = kExit, .loggedIn = false,
     .told = {"view: logged out", kToldConnectionError}, .consoleUser = "root"},
};
// clang-format on

class ConnectEventsTest : public LinkTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectEventsTest, TellTheOutcomeInOrderAndLeaveItInTheLink) {
    const ConnectCase& c = GetParam();
    sim::console::SimulatedConsole& console = StartConsole(c.options, c.faults);
    Open(m_link);
    // Starts the link in the opposite state of the expected result, so the check below proves
    // ConsoleConnect wrote the state itself rather than leaving an old one.
    m_link.errorState = c.loggedIn ? usbconsole::kLinkFailed : usbconsole::kNoError;
    if (!c.failingWrite.empty())
        m_scripted.FailWritesOf([bytes = c.failingWrite](std::string_view written) { return written == bytes; });
    m_scripted.FailReadsFrom(c.firstFailingRead);

    EXPECT_EQ(usbconsole::ConsoleConnect(m_link, m_events, "root", c.password), c.loggedIn);

    EXPECT_EQ(m_events.Told(), c.told);
    EXPECT_EQ(m_link.errorState, c.loggedIn ? usbconsole::kNoError : usbconsole::kLinkFailed);
    // A failed connect closes the link; a successful one leaves it open for the session.
    EXPECT_EQ(usbconsole::UsbIsOpen(m_link), c.loggedIn);
    // Waits until the console has heard every write, so `User()` gives its final state and not one
    // caught mid-exchange.
    LinesReceived(console);
    EXPECT_EQ(console.User(), c.consoleUser);
}

// Names each instance after its row, so test names read as the table does.
INSTANTIATE_TEST_SUITE_P(Console, ConnectEventsTest, ::testing::ValuesIn(kConnects),
                         [](const auto& row) { return row.param.name; });

TEST_F(LinkTest, AnEmptyLoginOrPasswordIsRefusedBeforeAnythingIsSent) {
    StartConsole();
    // Each pair blanks one field in turn. The link is reopened every round because a refused
    // connect leaves it closed.
    for (const auto& [login, password] : {std::pair{"", "tq7"}, std::pair{"root", ""}}) {
        SCOPED_TRACE(login);
        Open(m_link);
        m_link.errorState = usbconsole::kNoError;
        m_events.Clear();
        EXPECT_FALSE(usbconsole::ConsoleConnect(m_link, m_events, login, password));
        EXPECT_EQ(m_events.Told(), Lines{"failed: The user name and password need to be filled"});
        EXPECT_EQ(m_link.errorState, usbconsole::kLinkFailed);
        EXPECT_FALSE(usbconsole::UsbIsOpen(m_link));
    }
    // Checked after both tries: no byte was written and nothing was logged, so the check on empty
    // fields comes before any exchange.
    EXPECT_TRUE(m_scripted.Writes().empty());
    EXPECT_TRUE(m_events.Logged().empty());
}

// The log holds every line sent and every reply and is emptied when a logout starts; the login
// marks the password's entry secret itself, so a reply that reads like the password is none.
TEST_F(LinkTest, TheLoginMarksOnlyThePasswordSecret) {
    // The console answers the login name with text equal to the password, then answers the
    // password with a welcome and a prompt.
    StartConsole({.startLoggedIn = true}, {.replies = {{"root", "tq7"}, {"tq7", "\r\nwelcome\r\n#> "}}});
    Open(m_link);
    ASSERT_TRUE(usbconsole::ConsoleConnect(m_link, m_events, "root", "tq7"));
    // Trace: the wake-up and its prompt, then "clear log" as the logout of the earlier user
    // starts, then exit and its reply. After that comes "root", the reply "tq7" logged as plain
    // text, and the sent password alone marked secret.
    EXPECT_EQ(m_events.Logged(), (Lines{"log: ", "log: \r\n#> ", "clear log", "log: exit", "log: exit\r\n\r\nlogin: ",
                                        "log: root", "log: tq7", "secret: tq7", "log: \r\nwelcome\r\n#> "}));
}

// One logout scenario: who calls, how the console answers, which driver state or failure it meets,
// and what must follow.
struct LogoutCase {
    std::string name;
    usbconsole::LogoutCaller caller = usbconsole::LogoutCaller::kDisconnect;
    ConsoleFaults faults;
    bool linkFailedBefore = false;  // the last driver call had failed
    bool exitFails = false;         // the driver fails every "exit" write
    usbconsole::LogoutResult result;
    Lines told;
    bool linkOpen;
};

void PrintTo(const LogoutCase& c, std::ostream* os) { *os << c.name; }

// A case is a row or two, as a table reads.
// clang-format off
const LogoutCase kLogouts[] = {
    {.name = "DisconnectLogsOutAndCloses", .result = usbconsole::LogoutResult::kLoggedOut, .told = {"view: logged out"},
     .linkOpen = false},
    {.name = "AConnectKeepsTheLinkForItsLogin", .caller = usbconsole::LogoutCaller::kConnect, .result = usbconsole::LogoutResult::kLoggedOut,
     .told = {"view: logged out"}, .linkOpen = true},
    {.name = "EveryReplyALoginPromptDecidesNothing", .faults = {.replies = {{"exit", "login: "}}},
     .result = usbconsole::LogoutResult::kUndecided, .told = {}, .linkOpen = true},
    {.name = "AfterAFailedDriverCallNothingIsSent", .linkFailedBefore = true, .result = usbconsole::LogoutResult::kUndecided,
     .told = {}, .linkOpen = true},
    {.name = "ADriverFailureEndsTheSession", .exitFails = true, .result = usbconsole::LogoutResult::kFailed,
     .told = {"view: logged out", kToldConnectionError}, .linkOpen = false},
};
// clang-format on

class LogoutEventsTest : public LinkTest, public ::testing::WithParamInterface<LogoutCase> {};

TEST_P(LogoutEventsTest, EmptyTheLogFirstAndTellTheOutcome) {
    const LogoutCase& c = GetParam();
    sim::console::SimulatedConsole& console = StartConsole();
    LogIn(m_link);
    console.SetFaults(c.faults);
    // Makes the link look as if its last driver call failed; the logout then writes nothing and
    // decides nothing.
    if (c.linkFailedBefore) m_link.lastStatus = platform::FtdiStatus::kIoError;
    if (c.exitFails) m_scripted.FailWritesOf([](std::string_view bytes) { return bytes == kExit; });

    EXPECT_EQ(usbconsole::ConsoleLogout(m_link, m_events, c.caller), c.result);

    EXPECT_EQ(m_events.Told(), c.told);
    // In every row the log is emptied before anything else the logout records.
    ASSERT_FALSE(m_events.Logged().empty());
    EXPECT_EQ(m_events.Logged().front(), "clear log");
    EXPECT_EQ(usbconsole::UsbIsOpen(m_link), c.linkOpen);
    if (c.linkFailedBefore) {
        EXPECT_TRUE(m_scripted.Writes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Console, LogoutEventsTest, ::testing::ValuesIn(kLogouts),
                         [](const auto& row) { return row.param.name; });

// The limits every client of the console shares: six wake-ups, six logins and six logouts at most,
// each try's lines whole, and no seventh try.
TEST_F(LinkTest, TheLoginAndTheLogoutGiveUpAfterSixTries) {
    // A wake-up is NUL then CR, two bytes.
    const std::string wakeUp("\0\r", 2);
    // Repeats a block of expected lines `count` times to build a transcript of retries.
    const auto times = [](int count, const Lines& lines) {
        Lines all;
        for (int i = 0; i < count; ++i) all.insert(all.end(), lines.begin(), lines.end());
        return all;
    };
    struct Case {
        const char* name;
        ConsoleFaults faults;
        std::string password;
        Lines lines;
    } cases[] = {
        {"a console that never wakes", {.silent = true}, "tq7", times(6, {wakeUp})},
        {"a password refused each time",
         {},
         "nope",
         [&] {
             // One wake-up that the console answers, then six tries. The login ends with NUL and
             // CR, and the password with CR alone.
             Lines lines{wakeUp};
             const Lines tries = times(6, {std::string("root\0\r", 6), "nope\r"});
             lines.insert(lines.end(), tries.begin(), tries.end());
             return lines;
         }()},
    };
    // Each case gets its own console on its own tty and a fresh link, so one case's tries cannot
    // add to another's count.
    std::int32_t tty = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::console::SimulatedConsole& console = StartConsole({}, c.faults, tty);
        usbconsole::UsbLink link(m_scripted);
        Open(link, tty++);
        EXPECT_FALSE(usbconsole::ConsoleConnect(link, m_events, "root", c.password));
        EXPECT_EQ(LinesReceived(console), c.lines);
    }

    sim::console::SimulatedConsole& console = StartConsole({}, {}, tty);
    LogIn(m_link, tty);
    // A "login: " answer to every exit decides nothing, so the logout keeps trying until it stops
    // after exactly six exits.
    console.SetFaults({.replies = {{"exit", "login: "}}});  // each reply as if still logged in
    EXPECT_EQ(usbconsole::ConsoleLogout(m_link, m_events, usbconsole::LogoutCaller::kDisconnect),
              usbconsole::LogoutResult::kUndecided);
    EXPECT_EQ(LinesReceived(console), times(6, {kExit}));
}

}  // namespace
