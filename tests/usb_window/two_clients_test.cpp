// The window and tq7ctl are two clients of one console library: for the same change, each
// converter console must hear the same lines, byte for byte, and the two must write the same file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/usb_window/settings_fixture.h"
#include "tools/tq7ctl/run.h"
#include "usb_window/window_controls.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kFile =
    "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  Off\rspeed:  100 Mbit/s\r"
    "serial port profile:  Custom\r";

// Adds a second simulated console beside the window's, so that the window and tq7ctl each drive
// their own converter under the same faults. Their logs are then compared line for line.
class TwoClientsTest : public UsbWindowSettingsTest {
public:
    // The window's converter is the first of the Device list; tq7ctl's sits beside it.
    void AttachBoth(const sim::console::ConsoleFaults& faults) {
        // The window's console takes tty 0, so it is the first entry of the Device list and the
        // one Connect opens. Both consoles get the same faults, so both clients meet the same
        // replies and refusals.
        m_console = &m_tree.AddConsole({.ttyNumber = 0});
        m_console->SetFaults(faults);
        m_beside = &m_tree.AddConsole({.ttyNumber = 1});
        m_beside->SetFaults(faults);
    }

    // The Device information dialog over the window, each report pressed once, then Close.
    void EveryReport() {
        // Queued with a zero delay so that it runs inside the modal loop that Click(kIdDeviceInfo)
        // starts. It must therefore be scheduled before that Click, which returns only once Close
        // ends the dialog.
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(testsupport::ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            QWidget* dialog = QApplication::activeModalWidget();
            // The buttons are pressed in this order, each once. Close must stay last, or the
            // dialog would stay open and the Click below would not return.
            for (const char* report :
                 {"Device information", "Connection state", "IP Settings", "Uptime", "Users permissions", "Close"}) {
                const auto buttons = dialog->findChildren<QPushButton*>();
                const auto button =
                    std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->text() == report; });
                ASSERT_NE(button, buttons.end()) << "no button " << report;
                (*button)->click();
            }
        });
        Click(kIdDeviceInfo);
    }

    struct Tq7ctlRun {
        int exit;
        std::string out, err;
    };
    // tq7ctl on the converter beside the window's.
    Tq7ctlRun RunTq7ctl(std::vector<std::string> args) {
        // Appended after the caller's arguments, so that every run picks the console on ttyUSB1
        // rather than the window's.
        args.insert(args.end(), {"--device", "ttyUSB1"});
        return Tq7ctl(std::move(args));
    }
    // Through the window's driver, as another program on the same computer.
    Tq7ctlRun Tq7ctl(std::vector<std::string> args, const std::string& password = "tq7") {
        // "usb" goes first as the command family and "--password-stdin" last. The password itself
        // comes from the typed callback, which returns `password` whatever it is asked; the input
        // stream stays empty.
        args.insert(args.begin(), "usb");
        args.emplace_back("--password-stdin");
        // The views point into `args`, which lives until Run returns, so they stay valid for the
        // whole call.
        const std::vector<std::string_view> views(args.begin(), args.end());
        std::ostringstream out, err;
        std::istringstream in;
        const auto typed = [&](bool, tq7ctl::PasswordUse) { return tq7ctl::PasswordResult{password, {}}; };
        const tq7ctl::Surroundings surroundings{out, err, "0.1", typed, in, false, &m_inTurn};
        const int exit = tq7ctl::Run(views, surroundings);
        return {exit, out.str(), err.str()};
    }

    // Waits up to ten seconds for the console to answer before taking its lines, so a reply still
    // on its way is not cut off. On time-out it fails the expectation but still returns what was
    // heard.
    static Lines Heard(const sim::console::SimulatedConsole& console) {
        EXPECT_TRUE(console.WaitUntilAnswered(std::chrono::seconds(10)));
        return console.ReceivedLines();
    }

    sim::console::SimulatedConsole* m_beside = nullptr;
};

// A log entry of the simulated console's ASCII as tq7ctl prints it: quoted, control characters as
// \xNN, the backslash doubled.
std::string PrintedEntry(std::string_view entry) {
    std::string printed = "\"";
    for (const char c : entry) {
        // The `c >= 0` test matters where char is signed: bytes from 0x80 up are negative and are
        // passed through unescaped. For example, '\r' (13) becomes digits[0] and digits[13], that
        // is "\x0d". DEL (0x7f) also passes unescaped.
        if (c >= 0 && c < 0x20) {
            const char digits[] = "0123456789abcdef";
            printed.append("\\x").append(1, digits[c >> 4]).append(1, digits[c & 0xf]);
        } else {
            // A lone backslash becomes two, so "a\b" prints as "a\\b".
            printed.append(c == '\\' ? "\\\\" : std::string(1, c));
        }
    }
    return printed + '"';
}

// The three reads every Connect makes, which tq7ctl leaves out where it needs no settings.
Lines WithoutTheConnectRead(Lines lines) {
    // Only the first occurrence of each read is erased. If "show profile\n" appears twice, the
    // later one stays.
    for (const char* read : {"show network\n", "show ethernet\n", "show profile\n"})
        if (const auto at = std::find(lines.begin(), lines.end(), read); at != lines.end()) lines.erase(at);
    return lines;
}

TEST_F(TwoClientsTest, EachChangeSendsTheWindowsLinesByteForByte) {
    struct Case {
        const char* name;
        // Runs inside the window after Connect and before the optional Disconnect.
        std::function<void(TwoClientsTest&)> inWindow;  // after Connect
        std::vector<std::string> tq7ctl;                // after "usb"
        std::string heard;                              // one line the change must send
        int exit = 0;
        // When false, tq7ctl's console is compared with the window's lines minus the three Connect
        // reads.
        bool readsSettings = true;  // tq7ctl reads them as the window's Connect does
        // When false, the window does not click Disconnect, as after a restart. The comparison
        // then expects no logout from tq7ctl either.
        bool logsOut = true;        // tq7ctl ends with a logout, the window with Disconnect
        sim::console::ConsoleFaults faults{};
    };
    // The tq7ctl load case reads the same bytes the window's LoadFromFile writes, so both apply
    // identical settings.
    const std::string fromFile = PathOf("from.txt");
    std::ofstream(fromFile, std::ios::binary) << kFile;
    const std::vector<Case> cases{
        {"show", [](TwoClientsTest&) {}, {"show"}, "show profile\n"},
        {"one list",
         [](TwoClientsTest& t) {
             t.Pick(kIdSpeed, 1);
             t.Click(kIdSaveConfig);
         },
         {"set", "--speed", "10 Mbit/s"},
         "set ethernet speed=10\n"},
        {"a static address",
         [](TwoClientsTest& t) {
             t.Pick(kIdDhcp, settings::kDhcpOff);
             t.Address(kIdIpAddress)->SetText("10.1.2.3");
             t.Address(kIdSubmask)->SetText("255.0.0.0");
             t.Address(kIdGateway)->SetText("10.0.0.1");
             t.Click(kIdSaveConfig);
         },
         {"set", "--dhcp", "off", "--ip", "10.1.2.3", "--mask", "255.0.0.0", "--gateway", "10.0.0.1"},
         "set network ip=10.1.2.3\n"},
        {"DHCP and a profile",
         [](TwoClientsTest& t) {
             t.Pick(kIdDhcp, settings::kDhcpOn);
             t.Pick(kIdProfile, 7);
             t.Click(kIdSaveConfig);
         },
         {"set", "--dhcp", "on", "--profile", "custom"},
         "set profile profile=custom\n"},
        {"a refusal stops both at the same line",
         [](TwoClientsTest& t) {
             t.Pick(kIdSpeed, 2);
             t.Click(kIdSaveConfig);
         },
         {"set", "--speed", "100 Mbit/s"},
         "set network static=on\n",
         1,
         true,
         true,
         {.refusedSettings = {{"static", "error: not now"}}}},
        {"a file loaded and applied",
         [&](TwoClientsTest& t) {
             t.LoadFromFile(kFile);
             t.Click(kIdSaveConfig);
         },
         {"load", fromFile},
         "set ethernet speed=100\n"},
        {"every report",
         [](TwoClientsTest& t) { t.EveryReport(); },
         {"report", "--all"},
         "show permissions\n",
         0,
         false},
        {"restart", [](TwoClientsTest& t) { t.Click(kIdRestart); }, {"restart"}, "boot action=r\n", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both consoles are removed and re-added for each case, so each case starts with empty
        // logs and carries its own faults.
        m_tree.Remove(0);
        m_tree.Remove(1);
        AttachBoth(c.faults);
        InWindow([&] {
            Connect();
            c.inWindow(*this);
            if (c.logsOut) Click(kIdDisconnect);
        });
        ClearMessages();
        const Tq7ctlRun run = RunTq7ctl(c.tq7ctl);
        EXPECT_EQ(run.exit, c.exit) << run.err;
        const Lines window = Heard(*m_console);
        // First checks that the case really sent its change. The second check then fails on any
        // byte that differs between the two clients' lines.
        EXPECT_NE(std::find(window.begin(), window.end(), c.heard), window.end()) << "the change was not sent";
        EXPECT_EQ(Heard(*m_beside), c.readsSettings ? window : WithoutTheConnectRead(window));
    }
}

TEST_F(TwoClientsTest, SaveWritesTheWindowsFileByteForByte) {
    AttachBoth({});
    std::string saved;
    InWindow([&] {
        Connect();
        // SaveToFile reads what the window wrote, which the tq7ctl runs below must reproduce.
        saved = SaveToFile();
        Click(kIdDisconnect);
    });
    ASSERT_FALSE(saved.empty());
    const std::string path = PathOf("tq7ctl.txt");
    const Tq7ctlRun toFile = RunTq7ctl({"save", path});
    EXPECT_EQ(toFile.exit, 0) << toFile.err;
    EXPECT_EQ(ReadFile(path), saved);
    // Both clients must also have read the same settings to build their files.
    EXPECT_EQ(Heard(*m_beside), Heard(*m_console));
    // "-" sends the file to standard output instead of a path; the output must equal the window's
    // bytes.
    const Tq7ctlRun toOutput = RunTq7ctl({"save", "-"});
    EXPECT_EQ(toOutput.out, saved);
}

// The window keeps its exchange log hidden; tq7ctl --verbose prints the same entries, in order,
// with the password left out.
TEST_F(TwoClientsTest, VerbosePrintsTheWindowsExchangeLogWithoutThePassword) {
    AttachBoth({});
    // Copies the window's exchange log rows as Latin-1 text, one string per entry.
    const auto entries = [] {
        std::vector<std::string> logged;
        for (int i = 0; i < g_lbLog.GetCount(); ++i) logged.push_back(g_lbLog.GetText(i).toLatin1().toStdString());
        return logged;
    };
    std::vector<std::string> window;
    InWindow([&] {
        Connect();
        Pick(kIdSpeed, 1);
        Click(kIdSaveConfig);
        window = entries();
        // Disconnect clears the log before logging out. The entries are taken before and after it
        // and joined, giving the whole session.
        Click(kIdDisconnect);  // which empties the log first
        const std::vector<std::string> logout = entries();
        window.insert(window.end(), logout.begin(), logout.end());
    });
    std::vector<std::string> expected;
    for (const std::string& entry : window) {
        // These two entries come from the window alone and have no counterpart in tq7ctl. The
        // password entry "tq7" is expected printed as "(the password)".
        if (entry == "open success" || entry == "Check ok") continue;  // the window's own steps
        expected.push_back("tq7ctl: log: " + (entry == "tq7" ? std::string("(the password)") : PrintedEntry(entry)));
    }
    // Keeps an empty or nearly empty log from making the comparison pass on nothing.
    ASSERT_GT(expected.size(), 10u);

    const Tq7ctlRun run = RunTq7ctl({"set", "--speed", "10 Mbit/s", "--verbose"});
    EXPECT_EQ(run.exit, 0) << run.err;
    std::vector<std::string> printed;
    std::istringstream err(run.err);
    // Only lines with the log prefix are compared; anything else tq7ctl writes to its error stream
    // is ignored.
    for (std::string line; std::getline(err, line);)
        if (line.starts_with("tq7ctl: log: ")) printed.push_back(line);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(run.err.find("\"tq7\""), std::string::npos) << "the password was printed";
    // The same kind of run without --verbose must print no log lines at all.
    EXPECT_EQ(RunTq7ctl({"set", "--speed", "auto"}).err.find("tq7ctl: log:"), std::string::npos)
        << "logged without --verbose";
}

TEST_F(TwoClientsTest, Tq7ctlSaysWhatWentWrongAndItsExitStatusTellsWhich) {
    // Each case pairs an exit status with part of the message, as the cases show: 4 for none
    // attached, 2 for a device or path problem, 3 for login or connection, 1 for a refusal or a
    // failed write.
    struct Case {
        const char* name;
        int consoles;  // attached, from ttyUSB0 on
        std::vector<std::string> args;
        std::string password;
        int exit;
        std::string err;  // a part of what it says
        sim::console::ConsoleFaults faults{};
    };
    const std::vector<Case> cases{
        {"none attached", 0, {"show"}, "tq7", 4, "no converter is attached over USB"},
        {"several and none chosen", 2, {"show"}, "tq7", 2, "several converters are attached: choose one with --device"},
        {"one that is not there", 1, {"show", "--device", "ttyUSB7"}, "tq7", 2, "no converter 'ttyUSB7'"},
        {"a wrong password", 1, {"show"}, "nope", 3, "Wrong login or password"},
        {"a console that says nothing", 1, {"show"}, "tq7", 3, "Connection error", {.silent = true}},
        {"a refusal",
         1,
         {"set", "--speed", "auto"},
         "tq7",
         1,
         "error: not now",
         {.refusedSettings = {{"static", "error: not now"}}}},
        {"a file in a folder that is not there",
         1,
         {"load", "/nonexistent/TQ7_config.txt"},
         "tq7",
         2,
         "cannot read '/nonexistent/TQ7_config.txt': invalid path (cause 3)"},
        {"a folder to save into",
         1,
         {"save", "/tmp"},
         "tq7",
         1,
         "cannot write '/tmp': access denied, or not a regular file (cause 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree.Remove(0);
        m_tree.Remove(1);
        // Consoles are attached on ttyUSB0 upward, each with the case's faults. A count of zero
        // leaves none attached.
        for (int tty = 0; tty < c.consoles; ++tty) m_tree.AddConsole({.ttyNumber = tty}).SetFaults(c.faults);
        // Calls Tq7ctl directly, not RunTq7ctl, so no "--device" is appended; cases that need one
        // give it themselves.
        const Tq7ctlRun run = Tq7ctl(c.args, c.password);
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

}  // namespace
