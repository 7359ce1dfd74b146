/*
 * Tests the simulated serial console in-process. ConsoleModule takes input bytes with a time and
 * returns what the console writes back, and Advance gives out output that has fallen due. The
 * fixture keeps its own clock value, m_now, which moves only when a test calls Later, so the boot
 * pause and the failed-login pause are checked to the millisecond. The tests cover the login
 * states, the line log, report and set commands under the program's reading rules, injected
 * faults, settings shared with the LAN side through a StoredConfiguration, and three option
 * variants.
 */
#include "sim/console/console_module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "settings/value_tables.h"
#include "tests/sim_console/reading_rules.h"

namespace {

using namespace std::chrono_literals;
using sim::console::ConsoleFaults;
using sim::console::ConsoleModule;
using sim::console::ConsoleOptions;
using sim::console::ConsoleSettings;
using sim::console::ConsoleState;
using Clock = platform::Clock;

class ConsoleModuleTest : public ::testing::Test {
protected:
    // m_now is declared before m_console, so it is initialised first and the console's constructor
    // receives the set time.
    explicit ConsoleModuleTest(ConsoleOptions options = {}) : m_console(std::move(options), m_now) {}

    // Every call passes the current m_now; time moves only through Later.
    std::string Send(std::string_view bytes) { return m_console.Receive(bytes, m_now); }
    // A command as the program sends it: text and LF.
    std::string Command(const std::string& text) { return Send(text + "\n"); }
    // The user name ends in NUL CR and the password in CR; a correct password is answered with two
    // line ends and "#> ".
    void LogIn() {
        Send(std::string("root\0\r", 6));
        ASSERT_EQ(Send("tq7\r"), "\r\n\r\n#> ");
        ASSERT_EQ(m_console.State(), ConsoleState::kLoggedIn);
    }
    // Moves the clock forward and returns whatever became due, such as the login prompt at the end
    // of a boot.
    std::string Later(std::chrono::milliseconds wait) {
        m_now += wait;
        return m_console.Advance(m_now);
    }

    Clock::time_point m_now = Clock::now();
    ConsoleModule m_console;
};

TEST_F(ConsoleModuleTest, LoginPromptsForAPasswordAndRefusesWrongPairs) {
    // The program's wake-up line, an empty user name, gets "Login incorrect" at the login prompt.
    EXPECT_EQ(Send(std::string("\0\r", 2)), "\r\nLogin incorrect\r\n\r\nlogin: ");
    struct Case {
        std::string user;
        std::string password;
    };
    // The user must be root and the password must match exactly, case included; an empty password
    // is refused. The name is echoed before "password: ", and each wrong pair leads back to the
    // login prompt.
    for (const Case& wrong : {Case{"root", "TQ7"}, Case{"Root", "tq7"}, Case{"nobody", "tq7"}, Case{"root", ""}}) {
        EXPECT_EQ(Send(wrong.user + '\0' + '\r'), wrong.user + "\r\npassword: ");
        EXPECT_EQ(m_console.State(), ConsoleState::kPasswordPrompt);
        EXPECT_EQ(Send(wrong.password + '\r'), "\r\nLogin incorrect\r\n\r\nlogin: ") << wrong.user;
        EXPECT_EQ(m_console.State(), ConsoleState::kLoginPrompt);
    }
    LogIn();
    EXPECT_EQ(m_console.User(), "root");
    // Logged in, the wake-up line shows the prompt.
    EXPECT_EQ(Send(std::string("\0\r", 2)), "\r\n#> ");
}

TEST_F(ConsoleModuleTest, LinesAreRecordedWithTheirEndingsAndNulBytes) {
    Send(std::string("\0\r", 2));
    Send("root");
    // Pieces are joined until a line end, and each line is kept with its own ending and any NUL
    // bytes.
    Send(std::string("\0\r", 2));  // a line may arrive in pieces
    Send("tq7\r\n");
    Send("show network\n");
    const std::vector<std::string> expected = {std::string("\0\r", 2), std::string("root\0\r", 6), "tq7\r\n",
                                               "show network\n"};
    EXPECT_EQ(m_console.Lines(), expected);
    EXPECT_EQ(m_console.Bytes(), expected[0] + expected[1] + expected[2] + expected[3]);
    // If CR and LF were taken as two line ends, an empty line would follow the password.
    EXPECT_EQ(m_console.State(), ConsoleState::kLoggedIn);  // CR LF ended one line, not two
    m_console.ClearLog();
    EXPECT_TRUE(m_console.Lines().empty());
}

TEST_F(ConsoleModuleTest, ReportsEchoTheCommandAndEndWithThePrompt) {
    LogIn();
    // Each report echoes the command, carries a body of more than ten characters and ends with the
    // prompt.
    for (const char* command :
         {"display device", "show ethernet", "show network", "display uptime", "show permissions", "show profile"}) {
        SCOPED_TRACE(command);
        const std::string reply = Command(command);
        EXPECT_EQ(reply.rfind(std::string(command) + "\r\n", 0), 0u);
        EXPECT_EQ(reply.substr(reply.size() - 3), "#> ");
        EXPECT_EQ(reply.find("Error"), std::string::npos);
        EXPECT_GT(reply.size(), std::string(command).size() + 10);
    }
    EXPECT_NE(Command("display device").find("TQ7 Converter"), std::string::npos);
    EXPECT_NE(Command("show permissions").find("root"), std::string::npos);
    // An unknown command still gets an answer, in the form of an error text.
    EXPECT_NE(Command("show nothing").find("Error: unknown command"), std::string::npos);
}

TEST_F(ConsoleModuleTest, ShowRepliesYieldTheSettingsUnderTheReadingRules) {
    LogIn();
    struct Case {
        ConsoleSettings settings;
        const char* dhcp;
        const char* speed;
    };
    // Fields run ip, submask, gateway, dhcp, speed, profile; the speed the reading rule extracts
    // keeps its closing parenthesis, as in "auto)".
    const Case cases[] = {
        {{"10.1.2.3", "255.0.0.0", "10.0.0.1", false, "auto", "tcp_sockets"}, "off", "auto)"},
        {{"192.168.100.200", "255.255.255.128", "192.168.100.129", true, "10", "ppp"}, "on", "10)"},
        {{"172.16.0.9", "255.255.0.0", "172.16.0.1", false, "100", "ia"}, "off", "100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.ipAddress);
        m_console.SetSettings(c.settings);
        // The program parses its own command text followed by the reply.
        const std::string network = "show network" + Command("show network");
        EXPECT_EQ(reading_rules::ColonValue(network, "ipaddress"), c.settings.ipAddress);
        EXPECT_EQ(reading_rules::ColonValue(network, "submask"), c.settings.submask);
        EXPECT_EQ(reading_rules::ColonValue(network, "gateway"), c.settings.gateway);
        EXPECT_EQ(reading_rules::ColonValue(network, "dhcp"), c.dhcp);
        EXPECT_EQ(reading_rules::SpeedValue("show ethernet" + Command("show ethernet")), c.speed);
    }
}

TEST_F(ConsoleModuleTest, EveryProfileSetIsShownUnderTheKeywordTheProgramReads) {
    LogIn();
    // Each profile is set by its sent keyword and must read back under its read keyword, which may
    // differ.
    for (const auto& profile : settings::kSerialProfiles) {
        SCOPED_TRACE(profile.text);
        const std::string reply = Command("set profile profile=" + std::string(profile.sentKeyword));
        EXPECT_FALSE(reading_rules::JudgeSetReply(reply).refused) << reply;
        EXPECT_EQ(m_console.Settings().profile, profile.sentKeyword);
        EXPECT_EQ(reading_rules::ProfileValue("show profile" + Command("show profile")), profile.readKeyword);
    }
    // The name "show profile" uses is not one "set" takes.
    EXPECT_TRUE(reading_rules::JudgeSetReply(Command("set profile profile=udp_socket")).refused);
}

TEST_F(ConsoleModuleTest, TheSevenSetLinesChangeTheSettings) {
    LogIn();
    const char* lines[] = {"set network ip=10.9.8.7",
                           "set network submask=255.255.0.0",
                           "set network gateway=10.9.0.1",
                           "set network static=on",
                           "set network dhcp=off",
                           "set ethernet speed=100",
                           "set profile profile=local_config"};
    // An accepted set echoes the line, then sends an empty line and the prompt.
    for (const char* line : lines) {
        const std::string reply = Command(line);
        EXPECT_EQ(reply, std::string(line) + "\r\n\r\n#> ");
        EXPECT_FALSE(reading_rules::JudgeSetReply(reply).refused) << line;
    }
    EXPECT_EQ(m_console.Settings(),
              (ConsoleSettings{"10.9.8.7", "255.255.0.0", "10.9.0.1", false, "100", "local_config"}));

    // DHCP on, as the program sends it: static off, then dhcp on.
    Command("set network static=off");
    EXPECT_TRUE(m_console.Settings().dhcp);
    Command("set network dhcp=off");
    EXPECT_FALSE(m_console.Settings().dhcp);
    Command("set network dhcp=on");
    EXPECT_TRUE(m_console.Settings().dhcp);
}

TEST_F(ConsoleModuleTest, BadValuesAreRefusedWithATwoLineErrorTheProgramSees) {
    LogIn();
    const ConsoleSettings before = m_console.Settings();
    // Empty values reach the console as a lone double quote, the profile's as nothing.
    const char* refused[] = {"set network ip=\"",
                             "set network ip=1.2.3",
                             "set network submask=\"",
                             "set network gateway=abc",
                             "set network static=\"",
                             "set network dhcp=yes",
                             "set ethernet speed=\"",
                             "set ethernet speed=1000",
                             "set profile profile=",
                             "set profile profile=PPP",
                             "set wlan ssid=xyz",
                             "set network mtu=1500",
                             "set network ip=10.0.0.1 dhcp=maybe"};
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        const std::string reply = Command(line);
        const reading_rules::SetOutcome outcome = reading_rules::JudgeSetReply(reply);
        EXPECT_TRUE(outcome.refused) << reply;
        EXPECT_EQ(outcome.message.rfind("error: ", 0), 0u);
        EXPECT_NE(outcome.message.find("\r\nSettings not changed."), std::string::npos) << outcome.message;
        EXPECT_EQ(m_console.Settings(), before);
    }
    // The shortest line the program sends puts "error" exactly where the program starts looking.
    EXPECT_EQ(Command("set network ip=\"").find("error"), 20u);
    // Shorter lines are refused too, though the program would not see it; it never sends them.
    for (const char* line : {"set network ip", "set x y"}) {
        EXPECT_NE(Command(line).find("\r\nerror: "), std::string::npos) << line;
        EXPECT_EQ(m_console.Settings(), before);
    }
}

TEST_F(ConsoleModuleTest, ExitLogsOutAndBootGoesSilentBeforeItsLoginPrompt) {
    LogIn();
    // The reply echoes exit, then a blank line and the login prompt, and the user is cleared.
    const std::string bye = Send(std::string("exit\0\r", 6));
    EXPECT_EQ(bye, "exit\r\n\r\nlogin: ");
    // The program reads a reply starting with "login" as no logout, so the echo must come first.
    EXPECT_NE(bye.rfind("login", 0), 0u);  // the program takes a reply starting "login" as no logout
    EXPECT_EQ(m_console.State(), ConsoleState::kLoginPrompt);
    EXPECT_EQ(m_console.User(), "");

    LogIn();
    const std::string boot = Command("boot action=r");
    EXPECT_EQ(boot.rfind("boot action=r\r\n", 0), 0u);
    EXPECT_EQ(boot.substr(0, 170).find("Error"), std::string::npos);
    EXPECT_EQ(m_console.State(), ConsoleState::kBooting);
    // Input during the boot gets no output.
    EXPECT_EQ(Send(std::string("\0\r", 2)), "");  // deaf while it boots
    // The boot lasts 3000 ms: nothing at 2999 ms, and the prompt at the 3000th.
    EXPECT_EQ(Later(2999ms), "");
    EXPECT_EQ(m_console.State(), ConsoleState::kBooting);
    EXPECT_NE(Later(1ms).find("login: "), std::string::npos);
    EXPECT_EQ(m_console.State(), ConsoleState::kLoginPrompt);
    // Seven lines: two per login, for two logins, plus exit, the boot line and the unheard wake-up
    // line.
    EXPECT_EQ(m_console.Lines().size(), 7u);  // what it did not hear is still recorded
}

TEST_F(ConsoleModuleTest, FaultsSilenceGarbleFailRefuseAndOverride) {
    LogIn();
    // Each SetFaults call replaces the whole fault set; the garbage block gets output, so silence
    // did not carry over.
    m_console.SetFaults({.silent = true});
    // A silent console does not carry the line out either, so the speed stays "auto".
    EXPECT_EQ(Command("set ethernet speed=10"), "");
    EXPECT_EQ(m_console.Settings().speed, "auto");

    m_console.SetFaults({.garbage = true});
    const std::string noise = Command("show network");
    EXPECT_GT(noise.size(), 50u);
    // Garbage is more than 50 bytes, each with the high bit set.
    for (char c : noise) EXPECT_GE(static_cast<unsigned char>(c), 0x80);

    // A failing command answers with Error and is not carried out, so boot does not reboot.
    m_console.SetFaults({.failingCommands = {"boot action=r", "display device"}});
    EXPECT_NE(Command("display device").find("Error"), std::string::npos);
    EXPECT_NE(Command("boot action=r").substr(0, 170).find("Error"), std::string::npos);
    EXPECT_EQ(m_console.State(), ConsoleState::kLoggedIn);  // no reboot

    // Only the named key is refused, with the given message; other set lines still apply.
    m_console.SetFaults({.refusedSettings = {{"static", "static addressing is locked"}}});
    const auto outcome = reading_rules::JudgeSetReply(Command("set network static=off"));
    EXPECT_EQ(outcome.message, "error: static addressing is locked\r\nSettings not changed.");
    EXPECT_FALSE(m_console.Settings().dhcp);
    EXPECT_FALSE(reading_rules::JudgeSetReply(Command("set ethernet speed=10")).refused);

    // A canned reply replaces the answer, and the command itself is not carried out.
    m_console.SetFaults({.replies = {{"exit", "login: "}, {"show network", "abc"}}});
    EXPECT_EQ(Send(std::string("exit\0\r", 6)), "login: ");
    EXPECT_EQ(m_console.State(), ConsoleState::kLoggedIn);  // answered, not carried out
    EXPECT_EQ(Command("show network"), "abc");
}

// StoredNetwork runs dhcp, ip, mask, gateway.
std::shared_ptr<sim::StoredConfiguration> StoredDemoNetwork() {
    return std::make_shared<sim::StoredConfiguration>(
        sim::StoredNetwork{false, "192.0.2.50", "255.255.255.0", "192.0.2.1"});
}

class SharedSettingsTest : public ConsoleModuleTest {
protected:
    // The same StoredConfiguration goes to the console and stays in the fixture, so a test can
    // change it as the LAN side would.
    explicit SharedSettingsTest(std::shared_ptr<sim::StoredConfiguration> stored = StoredDemoNetwork())
        : ConsoleModuleTest(ConsoleOptions{.stored = stored}), m_stored(std::move(stored)) {}

    std::shared_ptr<sim::StoredConfiguration> m_stored;
};

// The console keeps its IP settings where the LAN side keeps them too: it starts with them, stores
// no more than its own "set" lines name, and takes them again at the end of every restart, also one
// the LAN side made, which ends the session as its own does.
TEST_F(SharedSettingsTest, StoresWhatItsSetLinesNameAndTakesTheStoredSettingsAtEveryRestart) {
    // The settings start from the store, not from the options' defaults.
    EXPECT_EQ(m_console.Settings().ipAddress, "192.0.2.50");  // not the options' own
    LogIn();
    m_stored->Change([](sim::StoredNetwork& network) { network.gateway = "192.0.2.254"; });  // from the LAN
    Command("set network ip=192.0.2.88");
    Command("set network dhcp=on");
    Command("set ethernet speed=10");
    // Only keys that set lines name are stored: ip and dhcp overwrite the store, the LAN's gateway
    // stays, and speed has no place in StoredNetwork.
    EXPECT_EQ(m_stored->Network(), (sim::StoredNetwork{true, "192.0.2.88", "255.255.255.0", "192.0.2.254"}));
    EXPECT_EQ(m_console.Settings().gateway, "192.0.2.1");  // the LAN's change shows after a restart

    // The console notices the LAN reboot at its next Advance, which ends the session and starts
    // booting.
    m_stored->Reboot(m_now);  // over the LAN
    EXPECT_EQ(Later(0ms), "");
    EXPECT_EQ(m_console.State(), ConsoleState::kBooting);
    EXPECT_EQ(m_console.User(), "");
    EXPECT_EQ(Command("show network"), "");  // deaf while it boots
    EXPECT_NE(Later(3000ms).find("login: "), std::string::npos);
    // After the boot the network values come from the store, while speed 10 and the default
    // profile stay with the console.
    EXPECT_EQ(m_console.Settings(),
              (ConsoleSettings{"192.0.2.88", "255.255.255.0", "192.0.2.254", true, "10", "tcp_sockets"}));

    LogIn();
    Command("boot action=r");
    // A console boot is recorded in the store too, making it the second after the LAN's.
    EXPECT_EQ(m_stored->LastBoot().number, 2u);  // the LAN side restarts with it
    EXPECT_EQ(Later(2999ms), "");
    EXPECT_NE(Later(1ms).find("login: "), std::string::npos);
}

class StartedLoggedInTest : public ConsoleModuleTest {
protected:
    StartedLoggedInTest() : ConsoleModuleTest(ConsoleOptions{.startLoggedIn = true}) {}
};

// With startLoggedIn, the wake-up line gets the prompt, and root is the user without any login.
TEST_F(StartedLoggedInTest, AConsoleLeftLoggedInAnswersTheWakeUpWithThePrompt) {
    EXPECT_EQ(Send(std::string("\0\r", 2)), "\r\n#> ");
    EXPECT_EQ(m_console.User(), "root");
}

class FailedLoginPauseTest : public ConsoleModuleTest {
protected:
    FailedLoginPauseTest() : ConsoleModuleTest(ConsoleOptions{.failedLoginDelay = 2000ms}) {}
};

TEST_F(FailedLoginPauseTest, ARefusedPasswordIsAnsweredAfterThePauseAndLinesMeanwhileAreLost) {
    Send(std::string("root\0\r", 6));
    // A wrong password is answered at once with only CR LF, and the pause begins.
    EXPECT_EQ(Send("wrong\r"), "\r\n");
    EXPECT_EQ(m_console.State(), ConsoleState::kLoginDelay);
    // Input during the 2000 ms pause is dropped, not queued.
    EXPECT_EQ(Send(std::string("root\0\r", 6)), "");
    EXPECT_EQ(Later(1999ms), "");
    EXPECT_EQ(Later(1ms), "Login incorrect\r\n\r\nlogin: ");
    LogIn();
}

class QuietLoginFailureTest : public ConsoleModuleTest {
protected:
    QuietLoginFailureTest() : ConsoleModuleTest(ConsoleOptions{.quietLoginFailure = true}) {}
};

TEST_F(QuietLoginFailureTest, ARefusedPasswordGetsNoAnswerAndTheLoginPromptIsBack) {
    Send(std::string("root\0\r", 6));
    // With quietLoginFailure there is no answer at all, and the state goes straight back to the
    // login prompt.
    EXPECT_EQ(Send("wrong\r"), "");
    EXPECT_EQ(m_console.State(), ConsoleState::kLoginPrompt);
    LogIn();
}

}  // namespace
