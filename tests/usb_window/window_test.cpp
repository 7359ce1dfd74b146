// The Configuration via USB window itself, offscreen, against a simulated converter console behind
// the program's real driver: what each event leaves the window, the link and the console in.

#include <gtest/gtest.h>
#include <termios.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "dialogs/progress.h"
#include "platform/ftdi_linux.h"
#include "platform/time.h"
#include "platform/ui/close_all.h"
#include "platform/ui/ip_address_field.h"
#include "platform/ui/seams.h"
#include "sim/console/device_tree.h"
#include "sim/console/simulated_console.h"
#include "tests/support/modal.h"
#include "tests/support/text_fit.h"
#include "tests/support/typing.h"
#include "tests/usb_window/link_watch.h"
#include "tests/usb_window/usb_fixture.h"
#include "tests/usb_window/window_fixture.h"
#include "usb_console/link.h"
#include "usb_window/setting_fields.h"
#include "usb_window/usb_window.h"
#include "usb_window/window_controls.h"

namespace {

using sim::console::ConsoleState;

TEST_F(UsbWindowTest, OpensDisconnectedWithEmptyLoginFieldsAndTheFirstSelections) {
    Attach();
    g_strLogin = "kept from before";
    InWindow([] {}, {.status = "Disconnected",
                     .connect = true,
                     .disconnect = false,
                     .fields = true,
                     .config = false,
                     .menu = false,
                     .linkOpen = false,
                     .messages = QStringList{}});
    // The texts of the last Connect stay; only the fields start empty.
    EXPECT_EQ(g_strLogin, "kept from before");
    InWindow([this] {
        EXPECT_EQ(m_window.GetDlgItem(kIdLogin)->property("text").toString(), "");
        EXPECT_EQ(m_window.GetDlgItem(kIdDevice)->property("currentText").toString(), "TQ7 Converter, COM 0");
        for (const auto& [id, text] :
             std::initializer_list<std::pair<int, const char*>>{{kIdBaudRate, "9600 bit/s"},
                                                                {kIdLineMode, "8N1"},
                                                                {kIdProfile, "Local configuration"},
                                                                {kIdSpeed, "auto"},
                                                                {kIdDhcp, ""}})
            EXPECT_EQ(m_window.GetDlgItem(id)->property("currentText").toString(), text) << id;
        // The login fields take sixteen characters and no more.
        Type(kIdLogin, "12345678901234567");
        EXPECT_EQ(m_window.GetDlgItem(kIdLogin)->property("text").toString().size(), 16);
    });
}

TEST_F(UsbWindowTest, WithoutAConverterConnectIsOffUntilRefreshFindsOne) {
    InWindow(
        [this] {
            EXPECT_EQ(m_window.GetDlgItem(kIdDevice)->property("currentText").toString(), "No device connected");
            EXPECT_FALSE(Enabled(kIdConnect));
            EXPECT_EQ(m_window.Link().errorState, 1);
            Attach();
            Click(kIdRefresh);
        },
        {.connect = true, .disconnect = false, .fields = true, .errorState = 0});
}

TEST_F(UsbWindowTest, EachConnectOutcomeLeavesTheWindowAsItShould) {
    struct Case {
        const char* what;
        std::function<void(UsbWindowTest&)> arrange;
        const char* login;
        const char* password;
        Seen expected;
    };
    // A case is a row or two, as a table reads.
    // clang-format off
    const Case cases[] = {
        {"logged in, then the settings read at once", [](UsbWindowTest& t) { t.Attach(); }, "root", "tq7",
         [] {
             Seen seen = kConnected;
             seen.messages = QStringList{"Connected", kLoaded};
             return seen;
         }()},
        {"logged in before: logged out with exit and in again",
         [](UsbWindowTest& t) { t.Attach({.startLoggedIn = true}); }, "root", "tq7",
         [] {
             Seen seen = kConnected;
             seen.messages = QStringList{"Connected", kLoaded};
             return seen;
         }()},
        {"an empty password sends nothing and closes the link",
         [](UsbWindowTest& t) { t.Attach(); },
         "root",
         "",
         {.connect = true, .linkOpen = false, .errorState = 1,
          .messages = QStringList{"The user name and password need to be filled"}}},
        {"a wrong password six times",
         [](UsbWindowTest& t) { t.Attach(); },
         "root",
         "wrong",
         {.status = "Disconnected", .connect = true, .disconnect = false, .refresh = true, .fields = true,
          .config = false, .linkOpen = false, .errorState = 1, .messages = QStringList{"Wrong login or password"}}},
        {"a console that never answers",
         [](UsbWindowTest& t) { t.Attach().SetFaults({.silent = true}); },
         "root",
         "tq7",
         {.connect = true, .disconnect = false, .refresh = true, .fields = true, .config = false, .linkOpen = false,
          .errorState = 1, .messages = QStringList{kConnectionError}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        InWindow([&] { Connect(c.login, c.password); }, c.expected);
        ClearMessages();
        m_tree.Remove(0);
    }
}

TEST_F(UsbWindowTest, AnEmptyPasswordNeverReachesTheConsole) {
    sim::console::SimulatedConsole& console = Attach();
    InWindow([&] { Connect("root", ""); });
    EXPECT_TRUE(console.ReceivedLines().empty());
}

// Enter after typing the login or the password connects, as Connect does.
TEST_F(UsbWindowTest, EnterInTheLoginOrThePasswordConnects) {
    for (const int field : {kIdLogin, kIdPassword}) {
        SCOPED_TRACE(field);
        sim::console::SimulatedConsole& console = Attach();
        InWindow(
            [&] {
                Type(kIdLogin, "root");
                Type(kIdPassword, "tq7");
                testsupport::Activate(*m_window.Window());
                m_window.GetDlgItem(field)->setFocus();
                testsupport::Press(Qt::Key_Return);
                EXPECT_EQ(console.State(), ConsoleState::kLoggedIn);
                testsupport::ExpectTextsFit(*m_window.Window());  // connected, its settings read
            },
            kConnected);
        m_tree.Remove(0);
    }
}

// The line opens at the speed and framing the fields show when Connect is pressed, picked or
// typed after the window opened; the speed latched at the window's start is not used.
TEST_F(UsbWindowTest, ConnectOpensTheLineAtTheSpeedAndFramingTheFieldsShow) {
    struct Case {
        const char* what;
        std::function<void()> choose;
        speed_t speed;
        bool twoStopBits;
    } const cases[] = {
        {"picked from the lists",
         [] {
             g_cbBaudRate.SetCurSel(7);
             g_cbLineMode.SetCurSel(0);
         },
         B38400, true},
        {"typed", [] { g_cbBaudRate.SetWindowText("19200 bit/s"); }, B19200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::console::SimulatedConsole& console = Attach();
        InWindow(
            [&] {
                c.choose();
                Connect();
                termios line{};
                ASSERT_EQ(::tcgetattr(console.SlaveFd(), &line), 0);
                EXPECT_EQ(cfgetospeed(&line), c.speed);
                EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStopBits);
            },
            kConnected);
        m_tree.Remove(0);
    }

    // A speed that is no entry of the list opens nothing.
    sim::console::SimulatedConsole& console = Attach();
    ClearMessages();
    InWindow(
        [&] {
            g_cbBaudRate.SetWindowText("14400 bit/s");
            Connect();
            EXPECT_TRUE(console.ReceivedLines().empty());
        },
        {.status = "Disconnected",
         .connect = true,
         .fields = true,
         .linkOpen = false,
         .messages = QStringList{"Baud rate: \"14400 bit/s\" is no entry of the list. Choose one from the list."}});
}

TEST_F(UsbWindowTest, AConsoleLeftLoggedInIsLoggedOutBeforeTheLogin) {
    sim::console::SimulatedConsole& console = Attach({.startLoggedIn = true});
    // Looked at before the window closes, since leaving logs out too.
    InWindow(
        [&] {
            Connect();
            const auto lines = console.ReceivedLines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("exit\0\r", 6)), lines.end())
                << "no logout was sent";
            EXPECT_EQ(console.State(), ConsoleState::kLoggedIn);
        },
        kConnected);
}

TEST_F(UsbWindowTest, EventsWhileConnectedLeaveTheWindowAsTheyShould) {
    struct Case {
        const char* what;
        std::function<void(UsbWindowTest&)> act;
        Seen expected;
        std::optional<ConsoleState> console;
    };
    // A case is a row or two, as a table reads.
    // clang-format off
    const Case cases[] = {
        {"Disconnect logs out and closes", [](UsbWindowTest& t) { t.Click(kIdDisconnect); }, kLoggedOut,
         ConsoleState::kLoginPrompt},
        {"Restart boots the converter and ends the session",
         [](UsbWindowTest& t) { t.Click(kIdRestart); },
         {.status = "Disconnected", .connect = true, .disconnect = false, .refresh = true, .fields = true,
          .config = false, .menu = true, .linkOpen = false, .errorState = 0, .messages = QStringList{}},
         ConsoleState::kBooting},
        // The converter is still there: closing the link without a logout left it logged in.
        {"a restart answered with Error logs out before the session ends",
         [](UsbWindowTest& t) {
             t.m_console->SetFaults({.failingCommands = {"boot action=r"}});
             t.Click(kIdRestart);
         },
         {.status = "Disconnected",
          .connect = true,
          .disconnect = false,
          .refresh = true,
          .fields = true,
          .config = false,
          .menu = true,
          .linkOpen = false,
          .errorState = 1,
          .messages = QStringList{kConnectionError}},
         ConsoleState::kLoginPrompt},
        {"Enter typed in a field neither restarts nor closes",
         [](UsbWindowTest& t) {
             auto* address = static_cast<platform::ui::IpAddressField*>(t.m_window.GetDlgItem(kIdIpAddress));
             const QString before = address->Text();
             testsupport::Activate(*t.m_window.Window());
             address->Field(3)->setFocus();
             address->Field(3)->selectAll();
             testsupport::Type("77");
             testsupport::Press(Qt::Key_Return);
             EXPECT_EQ(address->Text().section('.', 0, 2), before.section('.', 0, 2));
             EXPECT_EQ(address->Text().section('.', 3), "77") << "the edit was thrown away";
         },
         kConnected, ConsoleState::kLoggedIn},
        {"Load configuration reads again", [](UsbWindowTest& t) { t.Click(kIdLoadConfig); },
         [] {
             Seen seen = kConnected;
             seen.messages = QStringList{kLoaded};
             return seen;
         }(),
         ConsoleState::kLoggedIn},
        // The connection fields stay locked: they no longer say what the link runs at.
        {"Save configration writes", [](UsbWindowTest& t) { t.Click(kIdSaveConfig); },
         [] {
             Seen seen = kConnected;
             seen.messages = QStringList{"Configuration saved. Please restart the device to set configuration."};
             return seen;
         }(),
         ConsoleState::kLoggedIn},
        {"a Save configration the converter refuses",
         [](UsbWindowTest& t) {
             t.m_console->SetFaults({.refusedSettings = {{"profile", "not now"}}});
             t.Click(kIdSaveConfig);
         },
         [] {
             Seen seen = kConnected;
             seen.errorState = 2;
             return seen;
         }(),
         ConsoleState::kLoggedIn},
        {"a lost link found by Load configuration",
         [](UsbWindowTest& t) {
             t.m_console->Unplug();
             t.Click(kIdLoadConfig);
         },
         [] {
             Seen seen = kLoggedOut;
             seen.errorState = 1;
             seen.messages = QStringList{kConnectionError};
             return seen;
         }(),
         std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Attach({.bootSilence = kEndlessBoot});  // a restarted console is looked at while it boots
        InWindow(
            [&] {
                Connect();
                ASSERT_TRUE(Enabled(kIdDisconnect)) << "not connected";
                ClearMessages();
                c.act(*this);
                // Before the window closes: leaving logs out.
                if (c.console) {
                    EXPECT_EQ(m_console->State(), *c.console);
                }
            },
            c.expected);
        ClearMessages();
        m_tree.Remove(0);
    }
}

TEST_F(UsbWindowTest, ALogoutAnsweredOnlyByLoginPromptsLeavesTheWindowConnected) {
    Attach();
    InWindow(
        [&] {
            Connect();
            m_console->SetFaults({.replies = {{"exit", "login: "}}});
            Click(kIdDisconnect);
        },
        kConnected);
}

// Whichever way the user leaves, the console is logged out before the link closes.
TEST_F(UsbWindowTest, LeavingTheWindowLogsOut) {
    struct Case {
        const char* how;
        std::function<void(CWLan&)> leave;
    } const cases[] = {
        {"Close window", [](CWLan&) { testsupport::Press(Qt::Key_Space); }},  // on the focused button
        {"Escape", [](CWLan&) { testsupport::Press(Qt::Key_Escape); }},
        {"the close box", [](CWLan& window) { window.Window()->close(); }},
        {"the program closing its windows (on a signal)", [](CWLan&) { platform::ui::CloseAllWindows(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        sim::console::SimulatedConsole& console = Attach();
        const int result = testsupport::RunModal(m_window, [&] {
            Connect();
            ASSERT_TRUE(Enabled(kIdDisconnect)) << "not connected";
            console.ClearLog();
            testsupport::Activate(*m_window.Window());
            m_window.GetDlgItem(kIdCloseWindow)->setFocus();
            c.leave(m_window);
        });
        EXPECT_EQ(result, platform::ui::kIdCancel);
        EXPECT_FALSE(usbconsole::UsbIsOpen(m_window.Link()));
        const auto lines = console.ReceivedLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("exit\0\r", 6)), lines.end()) << "no logout sent";
        EXPECT_EQ(console.State(), ConsoleState::kLoginPrompt);
        m_tree.Remove(0);
    }
}

// The device-information dialog runs modally over the window: `text` is pressed once it shows.
void PressOnceADialogShows(const char* text) {
    QTimer::singleShot(0, [text] {
        ASSERT_TRUE(testsupport::ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        for (auto* button : QApplication::activeModalWidget()->findChildren<QPushButton*>())
            if (button->text() == text) return button->click();
        ADD_FAILURE() << "no " << text << " button";
    });
}

// A failed report ends the session as a lost link does.
const Seen kDisconnectedByDeviceInformation = [] {
    Seen seen = kLoggedOut;
    seen.menu = std::nullopt;  // left as it was
    seen.errorState = 1;
    seen.messages = QStringList{kConnectionError};
    return seen;
}();

TEST_F(UsbWindowTest, DeviceInformationThatLosesTheLinkDisconnectsTheWindow) {
    Attach();
    InWindow(
        [&] {
            Connect();
            ClearMessages();
            m_console->Unplug();
            PressOnceADialogShows("Uptime");
            Click(kIdDeviceInfo);
        },
        kDisconnectedByDeviceInformation);
}

// A report answered with "Error" leaves the link working: the console is logged out before the
// window disconnects as it does for a lost link.
TEST_F(UsbWindowTest, DeviceInformationAnsweredWithErrorLogsOutBeforeDisconnecting) {
    Attach();
    InWindow(
        [&] {
            Connect();
            ClearMessages();
            m_console->SetFaults({.failingCommands = {"display uptime"}});
            PressOnceADialogShows("Uptime");
            Click(kIdDeviceInfo);
            EXPECT_EQ(m_console->State(), ConsoleState::kLoginPrompt) << "left logged in";
        },
        kDisconnectedByDeviceInformation);
}

// The worker behind the panel is still logging in: nothing the user does may end the panel or the
// window, or the window would go on to read the settings over a link the login still uses.
TEST_F(UsbWindowTest, EscapeAndCloseRequestsDuringConnectLeaveTheLoginAloneOnTheLink) {
    sim::console::SimulatedConsole& console = Attach();
    LinkWatch& watch = m_watch;
    watch.HoldAt("tq7\r");  // the password line: the login is half done
    bool panelStayed = false;
    QTimer meanwhile;
    meanwhile.setInterval(0);
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        if (!watch.Holding()) return;
        meanwhile.stop();
        QDialog* panel = g_dlgProgress.Window();
        ASSERT_NE(panel, nullptr);
        QTest::keyClick(panel, Qt::Key_Escape);
        panel->close();
        QTest::keyClick(m_window.Window(), Qt::Key_Escape);
        m_window.Window()->close();
        // Whatever those set going has run by now.
        panelStayed = !testsupport::ProcessEventsUntil([panel] { return !panel->isVisible(); }, 100);
        watch.Release();
    });
    meanwhile.start();
    InWindow([&] { Connect(); },
             [] {
                 Seen seen = kConnected;
                 seen.messages = QStringList{"Connected", kLoaded};
                 return seen;
             }());
    EXPECT_TRUE(panelStayed) << "the panel ended before its worker did";
    EXPECT_TRUE(watch.OneUserAtATime()) << "two workers used the link at once";
    const auto lines = console.ReceivedLines();
    const auto password = std::find(lines.begin(), lines.end(), "tq7\r");
    const auto firstRead =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("show"); });
    ASSERT_NE(password, lines.end()) << "the login never finished";
    EXPECT_LT(password, firstRead) << "a read command came before the login was complete";
    EXPECT_EQ(console.State(), ConsoleState::kLoginPrompt) << "closing the window did not log out";
}

// Each showing of the panel as it appears: the window it belongs to, and how far its centre is
// from the centre of the window that started it.
struct PanelShowing {
    const QWidget* owner;
    QPoint offCentre;
};

class PanelShowings : public QObject {
public:
    const QWidget* starter = nullptr;
    std::vector<PanelShowing> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QWidget* panel = g_dlgProgress.Window();
        if (event->type() == QEvent::Show && watched == panel && starter != nullptr)
            seen.push_back(
                {panel->parentWidget(), panel->frameGeometry().center() - starter->frameGeometry().center()});
        return false;
    }
};

TEST_F(UsbWindowTest, ThePanelAppearsCentredOverTheWindowEachTime) {
    Attach();
    PanelShowings showings;
    QApplication::instance()->installEventFilter(&showings);
    InWindow(
        [&] {
            showings.starter = m_window.Window();
            // Off the screen's middle, so that a panel centred on the screen shows.
            m_window.Window()->move(5, 5);
            Connect();  // the login, then at once the read of the settings, as the first panel closes
            ASSERT_EQ(showings.seen.size(), 2u);
            for (const PanelShowing& showing : showings.seen) {
                EXPECT_EQ(showing.owner, m_window.Window());
                EXPECT_LE(showing.offCentre.manhattanLength(), 2)
                    << showing.offCentre.x() << "," << showing.offCentre.y();
            }
        },
        kConnected);
    QApplication::instance()->removeEventFilter(&showings);
}

}  // namespace

// While nothing is connected the Device list follows converters plugged in and pulled out, by
// itself, the entry chosen staying chosen while it is there; a session's list stays as it was.
TEST_F(UsbWindowTest, TheDeviceListFollowsPluggingOnlyWhileDisconnected) {
    Attach();
    InWindow(
        [this] {
            auto* device = qobject_cast<QComboBox*>(m_window.GetDlgItem(kIdDevice));
            ASSERT_NE(device, nullptr);
            const auto entries = [device] {
                QStringList shown;
                for (int entry = 0; entry < device->count(); ++entry) shown << device->itemText(entry);
                return shown;
            };
            const auto settlesOn = [&](const QStringList& expected, const char* chosen) {
                const bool settled = QTest::qWaitFor([&] { return entries() == expected; }, 10000);
                EXPECT_TRUE(settled) << entries().join(" | ").toStdString();
                EXPECT_EQ(device->currentText(), chosen);
            };
            const QString com0 = "TQ7 Converter, COM 0";
            const QString com1 = "TQ7 Converter, COM 1";

            m_tree.AddConsole({.ttyNumber = 1, .serial = "TQ7000002"});
            settlesOn({com0, com1}, "TQ7 Converter, COM 0");
            device->setFocus();
            QTest::keyClick(device, Qt::Key_Down);
            ASSERT_EQ(device->currentText(), com1);
            m_tree.Console(0)->Unplug();
            settlesOn({com1}, "TQ7 Converter, COM 1");
            m_tree.AddConsole({.ttyNumber = 0, .serial = "TQ7000003"});
            settlesOn({com0, com1}, "TQ7 Converter, COM 1");
            // The chosen one gone, the first entry is chosen, as after a Refresh list.
            m_tree.Console(1)->Unplug();
            settlesOn({com0}, "TQ7 Converter, COM 0");
            m_tree.Console(0)->Unplug();
            settlesOn({"No device connected"}, "No device connected");
            EXPECT_FALSE(Enabled(kIdConnect));
            EXPECT_EQ(m_window.Link().errorState, 1);

            m_console = &m_tree.AddConsole({.ttyNumber = 0});
            settlesOn({com0}, "TQ7 Converter, COM 0");
            EXPECT_TRUE(Enabled(kIdConnect));
            EXPECT_EQ(m_window.Link().errorState, 0);
            Connect();
            m_tree.AddConsole({.ttyNumber = 1, .serial = "TQ7000004"});
            // Many looks at the device list, at the tests' time scale.
            QTest::qWait(1000);
            EXPECT_EQ(entries().join(" | ").toStdString(), com0.toStdString());
        },
        kConnected);
}
