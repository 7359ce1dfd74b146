/*
 * Table-driven tests of the connect worker's console login, run against a simulated console behind
 * the scripted driver through the ConsoleTest fixture. Each ConnectCase sets the console's
 * options, its scripted replies, a write or reads that fail, and the credentials. It also gives
 * what should follow: the lines the console received, the messages shown, the error state, whether
 * the link is open, the window state and who the console has logged in. The test first sets the
 * window and the error state to the opposite of what it expects, so only a change the login makes
 * can pass.
 */
#include <gtest/gtest.h>

#include "tests/usb_window/console_fixture.h"

namespace {

using sim::console::ConsoleFaults;
using sim::console::ConsoleOptions;
using sim::console::ConsoleState;

const QString kConnected = "Connected";
const QString kDisconnected = "Disconnected";
const QString kWrongLogin = "Wrong login or password";
const QString kFillBoth = "The user name and password need to be filled";

// The explicit length keeps the NUL; a plain literal would end at "root". The user name carries a
// NUL before its CR, the password does not.
const std::vector<std::string> kLogin = {std::string("root\0\r", 6), "tq7\r"};
const std::vector<std::string> kWrongPassword = {std::string("root\0\r", 6), "nope\r"};
const std::string kExit("exit\0\r", 6);

// Logged in: only Disconnect, the configuration controls and the File menu are left on.
const WindowState kLoggedIn{.status = kConnected,
                            .connect = false,
                            .disconnect = true,
                            .refresh = false,
                            .fields = false,
                            .config = true,
                            .menu = true};
// Back to where Connect can be pressed again; what the login would have switched on stays.
const WindowState kRefused{
    .status = kDisconnected, .connect = true, .disconnect = false, .refresh = true, .fields = true};
// The status is not given, so it must stay as preset; config and menu are not given either, so
// they start on and must stay on.
const WindowState kProbeFailed{.connect = true, .disconnect = false, .refresh = true, .fields = true};

struct ConnectCase {
    std::string name;
    ConsoleOptions options;
    ConsoleFaults faults;
    QString login = "root";
    QString password = "tq7";
    // Empty means no write is made to fail.
    std::string failingWrite;  // these exact bytes never reach the line
    int firstFailingRead = -1;

    std::vector<std::string> lines;  // what the console receives
    QStringList messages;
    // Expected error state after the login: 0 when it succeeds, 1 when it fails.
    std::int32_t errorState;
    bool linkOpen;
    WindowState window;
    std::string consoleUser;  // who the console has logged in at the end
};

// Only the name is printed, so a failing row is found by name.
void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

// A case is a row or two, as a table reads.
// clang-format off
const ConnectCase kCases[] = {
    {.name = "RightPasswordConnects", .lines = Joined({{kWakeUp}, kLogin}), .messages = {kConnected}, .errorState = 0,
     .linkOpen = true, .window = kLoggedIn, .consoleUser = "root"},
    {.name = "ALoggedInConsoleIsLoggedOutAndLoggedInAgain", .options = {.startLoggedIn = true},
     .lines = Joined({{kWakeUp, kExit}, kLogin}), .messages = {kConnected}, .errorState = 0, .linkOpen = true,
     .window = kLoggedIn, .consoleUser = "root"},
    {.name = "LoginIncorrectBesideThePromptMeansTheLoginPrompt",
     .faults = {.replies = {{"", "Login incorrect\r\n#> "}}}, .lines = Joined({{kWakeUp}, kLogin}),
     .messages = {kConnected}, .errorState = 0, .linkOpen = true, .window = kLoggedIn, .consoleUser = "root"},
    {.name = "ALogoutAnsweredWithTheLoginPromptStillLogsIn", .options = {.startLoggedIn = true},
     .faults = {.replies = {{"exit", "login: "}}}, .lines = Joined({{kWakeUp}, Repeated(6, {kExit}), kLogin}),
     .messages = {kConnected}, .errorState = 0, .linkOpen = true, .window = kLoggedIn, .consoleUser = "root"},
    {.name = "AFiveBytePasswordReplyIsALogin", .faults = {.replies = {{"tq7", "\r\n#> "}}},
     .lines = Joined({{kWakeUp}, kLogin}), .messages = {kConnected}, .errorState = 0, .linkOpen = true,
     .window = kLoggedIn},

    {.name = "WrongPasswordSixTimesIsRefused", .password = "nope",
     .lines = Joined({{kWakeUp}, Repeated(6, kWrongPassword)}), .messages = {kWrongLogin}, .errorState = 1,
     .linkOpen = false, .window = kRefused},
    {.name = "AUserNameAnsweredWithThePromptFailsTheTry",
     .faults = {.replies = {{"root", "#> "}, {"tq7", "\r\n\r\n#> welcome"}}},
     .lines = Joined({{kWakeUp}, Repeated(6, kLogin)}), .messages = {kWrongLogin}, .errorState = 1, .linkOpen = false,
     .window = kRefused},
    {.name = "AFourBytePasswordReplyFailsTheTry", .faults = {.replies = {{"tq7", "\r\n#>"}}},
     .lines = Joined({{kWakeUp}, Repeated(6, kLogin)}), .messages = {kWrongLogin}, .errorState = 1, .linkOpen = false,
     .window = kRefused},
    {.name = "ALoginEndingOnADriverFailureReportsTheConnection", .firstFailingRead = 1,
     .lines = Joined({{kWakeUp}, Repeated(6, {kLogin[0]})}), .messages = {kConnectionError}, .errorState = 1,
     .linkOpen = false, .window = kRefused},

    {.name = "ASilentConsoleFailsAfterSixWakeUps", .faults = {.silent = true}, .lines = Repeated(6, {kWakeUp}),
     .messages = {kConnectionError}, .errorState = 1, .linkOpen = false, .window = kProbeFailed},
    {.name = "AProbeReadFailureEndsAtOnce", .firstFailingRead = 0, .lines = {kWakeUp}, .messages = {kConnectionError},
     .errorState = 1, .linkOpen = false, .window = kProbeFailed},
    {.name = "ALogoutFailingOnTheDriverEndsTheConnect", .options = {.startLoggedIn = true}, .failingWrite = kExit,
     .lines = {kWakeUp}, .messages = {kConnectionError}, .errorState = 1, .linkOpen = false,
     .window = kLoggedOutWindow, .consoleUser = "root"},

    {.name = "AnEmptyLoginSendsNothing", .login = "", .messages = {kFillBoth}, .errorState = 1, .linkOpen = false,
     .window = {}},
    {.name = "AnEmptyPasswordSendsNothing", .password = "", .messages = {kFillBoth}, .errorState = 1, .linkOpen = false,
     .window = {}},
};
// clang-format on

class ConnectTest : public ConsoleTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectTest, LeavesTheLinkTheWindowAndTheMessage) {
    const ConnectCase& c = GetParam();
    StartConsole(c.options, c.faults);
    OpenLink();
    // The error state starts at the opposite of the expected result, so a login that never sets it
    // fails the check.
    m_link.errorState = c.errorState == 0 ? usbconsole::kLinkFailed : usbconsole::kNoError;
    if (!c.failingWrite.empty())
        m_scripted.FailWritesOf([bytes = c.failingWrite](std::string_view written) { return written == bytes; });
    m_scripted.FailReadsFrom(c.firstFailingRead);
    PresetWindow(c.window);

    Connect(c.login, c.password);

    // Waits until the console has answered everything before its lines are compared.
    EXPECT_EQ(LinesReceived(), c.lines);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(m_link.errorState, c.errorState);
    EXPECT_EQ(usbconsole::UsbIsOpen(m_link), c.linkOpen);
    ExpectWindow(c.window);
    EXPECT_EQ(m_console->User(), c.consoleUser);
}

// Rows are named by their name field, which googletest needs as letters and digits only.
INSTANTIATE_TEST_SUITE_P(Console, ConnectTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return row.param.name; });

// Each line sent in one write, the NUL before the carriage return of the wake-up line, the user
// name and "exit" but not of the password; the log holds what went and what came, from the logout
// on.
TEST_F(ConsoleTest, LoginLinesGoInOneWriteEachAndAreLogged) {
    // The console starts logged in, so the exchange includes the logout. Each element of Writes is
    // one write, so matching the line list shows one write per line.
    StartConsole({.startLoggedIn = true});
    OpenLink();
    Connect("root", "tq7");
    EXPECT_EQ(m_scripted.Writes(), Joined({{kWakeUp, kExit}, kLogin}));
    // Each sent line is logged without its NUL and CR and is followed by the reply; the wake-up is
    // not logged.
    EXPECT_EQ(LogEntries(),
              QStringList({"exit", "exit\r\n\r\nlogin: ", "root", "root\r\npassword: ", "tq7", "\r\n\r\n#> "}));
    EXPECT_EQ(m_console->State(), ConsoleState::kLoggedIn);
}

}  // namespace
