/*
 * Tests the settings window's save-to-file and load-from-file commands against real files in a
 * temporary folder. The window's real template is shown modally, and its message boxes and file
 * dialogs are replaced by handlers that record what they were asked and return a chosen path. Each
 * test works inside WithWindow: it sets controls through the global control objects, calls
 * OnSaveToFile or OnLoadFromFile, then compares file bytes, shown values, list positions and
 * recorded messages. Saves must give six CR-ended lines exactly; loads must accept loose line
 * ends, case and spacing, and refuse whole any file that is short or holds an unusable value. Open
 * failures, a save cut short by a file size limit, and cancelled dialogs are covered too.
 */
#include "usb_window/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/seams.h"
#include "settings/config_file_format.h"
#include "settings/value_tables.h"
#include "tests/support/modal.h"
#include "usb_window/setting_fields.h"
#include "usb_window/window_controls.h"

namespace {

using namespace std::string_literals;

// While it lives, no file of this process may grow beyond `bytes`: a write past it fails as on a
// full disk (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
public:
    // The previous SIGXFSZ handler comes back from std::signal and is kept for the destructor. A
    // failing getrlimit or setrlimit is recorded as a test failure, but the object is still built.
    explicit FileSizeLimit(std::size_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_old), 0);
        // Starting from the current limits keeps the hard limit as it was, so only the soft limit
        // is lowered and the destructor may raise it back.
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // The old limit is restored before the old handler, so SIGXFSZ stays ignored for as long as
    // the lowered limit is in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    // Copying is deleted: a copy would restore the limit and handler a second time when it was
    // destroyed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The handler that was in place before construction, put back by the destructor.
    void (*m_signal)(int);
    rlimit m_old{};
};

// The real window's template with its controls bound and its lists filled, and nothing else.
class SettingsWindow : public platform::ui::CDialog {
public:
    SettingsWindow() : CDialog(settings::kUsbWindowTemplate) {}

protected:
    // Binds the global control objects, such as g_ipAddress and g_cbProfile, to the template's
    // controls, so the tests reach them through those globals.
    void DoDataExchange(platform::ui::DataExchange& dx) override { BindWindowControls(dx); }
    // The lists are filled after the base initialisation, so positions the tests select by number
    // (speed 2, profile 9) exist.
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        FillSettingLists();
        return true;
    }
};

// The six values as the window shows them; blank address fields as "".
struct Shown {
    QString ip, submask, gateway, dhcp, speed, profile;
    // The defaulted comparison checks all six values, so EXPECT_EQ fails when any one of them
    // differs.
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << '[' << s.ip.toStdString() << '|' << s.submask.toStdString() << '|' << s.gateway.toStdString() << '|'
         << s.dhcp.toStdString() << '|' << s.speed.toStdString() << '|' << s.profile.toStdString() << ']';
}

// Read at call time; for a list, the text is the selected entry's text.
Shown ShownValues() {
    return {g_ipAddress.GetWindowText(), g_ipSubmask.GetWindowText(), g_ipGateway.GetWindowText(),
            g_cbDhcp.GetWindowText(),    g_cbSpeed.GetWindowText(),   g_cbProfile.GetWindowText()};
}

// The entries the DHCP, speed and profile lists have selected.
using Selected = std::array<int, 3>;
// Positions are taken in the same order as the Selected array: DHCP, speed, profile.
Selected SelectedPositions() { return {g_cbDhcp.GetCurSel(), g_cbSpeed.GetCurSel(), g_cbProfile.GetCurSel()}; }
constexpr int kNone = settings::kNoPosition;

// The ip field alone stands for the address fields.
bool AddressFieldsEnabled() { return g_ipAddress.IsWindowEnabled(); }

class ConfigFileTest : public ::testing::Test {
protected:
    // Without a valid temporary folder every path below would be wrong, so the test stops here.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Each message is recorded and answered with OK, so no real box blocks the modal window.
        platform::ui::SetMessageBoxHandler([this](const QString& text, const QString&) {
            m_messages << text;
            return platform::ui::kIdOk;
        });
        // Records each dialog as "kind name [filter]", for example "save TQ7_config.txt []", and
        // returns m_chosen; an empty m_chosen acts as a cancelled dialog.
        platform::ui::SetFileDialogHandler([this](platform::ui::FileDialogKind kind, const QString& name,
                                                  const QString& filter) -> std::optional<QString> {
            m_asked << QStringLiteral("%1 %2 [%3]")
                           .arg(kind == platform::ui::FileDialogKind::Save ? "save" : "open", name, filter);
            return m_chosen;
        });
    }
    // Removes both handlers, which capture this fixture, so they do not outlive it.
    void TearDown() override { platform::ui::ResetSeams(); }

    // Runs `whileOpen` with the window up and its controls bound.
    void WithWindow(const std::function<void()>& whileOpen) {
        SettingsWindow window;
        // whileOpen runs while the dialog is modal with its controls bound; EndDialog then closes
        // it so RunModal can return.
        testsupport::RunModal(window, [&] {
            whileOpen();
            window.EndDialog(platform::ui::kIdCancel);
        });
    }

    // Every file lives in the temporary folder, which is removed with m_dir.
    QString PathOf(const char* name) const { return m_dir.filePath(name); }

    void WriteFile(const QString& path, const std::string& bytes) const {
        // Binary mode writes "\r" and "\n" unchanged; the temporary stream is closed at the end of
        // the statement, before the command under test opens the file.
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    }
    std::string ReadFile(const QString& path) const {
        std::ifstream file(path.toStdString(), std::ios::binary);
        // Reads the file byte for byte; a file that cannot be opened reads as "".
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Loads `bytes` as a file the user picked.
    void Load(const std::string& bytes) {
        // Set before the command so that the file dialog handler returns this path.
        m_chosen = PathOf("loaded.txt");
        WriteFile(*m_chosen, bytes);
        OnLoadFromFile();
    }

    QTemporaryDir m_dir;
    // The path the next file dialog returns; empty means the dialog is cancelled.
    std::optional<QString> m_chosen;
    // One entry per dialog shown, in order.
    QStringList m_asked;
    QStringList m_messages;  // UI thread only: the file commands run there
};

// Each case puts one address into all three fields and selects the lists by position, then saves
// over a 2000-byte file. The expected bytes show two spaces after each colon, CR alone as the line
// end, the list text for DHCP and speed, and the profile's file text.
TEST_F(ConfigFileTest, SavesExactlySixCrTerminatedLines) {
    struct Case {
        const char* name;
        const char* address;
        int dhcp, speed, profile;
        std::string file;
    } const cases[] = {
        {"static, Serial Bridge", "10.0.0.7", settings::kDhcpOff, 2, 5,
         "ip:  10.0.0.7\rsubmask:  10.0.0.7\rgateway:  10.0.0.7\rdhcp:  Off\rspeed:  100 Mbit/s\r"
         "serial port profile:  Serial Bridge\r"},
        {"DHCP, PP Server", "10.0.0.7", settings::kDhcpOn, 1, 9,
         "ip:  10.0.0.7\rsubmask:  10.0.0.7\rgateway:  10.0.0.7\rdhcp:  On\rspeed:  10 Mbit/s\r"
         "serial port profile:  PP Server\r"},
        // Blank is saved as blank, never as 0.0.0.0.
        {"blank addresses", "", settings::kDhcpOn, 0, 0,
         "ip:  \rsubmask:  \rgateway:  \rdhcp:  On\rspeed:  auto\rserial port profile:  Console "
         "management\r"},
    };
    WithWindow([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (platform::ui::CIPAddressCtrl* field : {&g_ipAddress, &g_ipSubmask, &g_ipGateway})
                field->SetWindowText(c.address);
            g_cbDhcp.SetCurSel(c.dhcp);
            g_cbSpeed.SetCurSel(c.speed);
            g_cbProfile.SetCurSel(c.profile);
            m_chosen = PathOf("TQ7_config.txt");
            WriteFile(*m_chosen, std::string(2000, 'x'));  // an older, longer file is replaced whole
            OnSaveToFile();
            EXPECT_EQ(ReadFile(*m_chosen), c.file);
        }
    });
    // Every case saves, so the first dialog shows what all of them offered: a save named
    // TQ7_config.txt with an empty filter.
    EXPECT_EQ(m_asked.first(), "save TQ7_config.txt []");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// The file keeps the profile's file text, which differs from the list's own text; loading it
// selects the entry it stands for, so the list shows the entry's own text.
TEST_F(ConfigFileTest, ProfileFileTextsSelectTheirEntries) {
    // The profile goes to position 5, then 9, and is saved. It is then reset to the default
    // position and the same file is loaded again (m_chosen still points at it), so the load must
    // bring the position back. Position 5 then shows "Serial Brigde", its list text, though the
    // file says "Serial Bridge".
    WithWindow([&] {
        g_cbDhcp.SetCurSel(settings::kDhcpOn);
        for (const auto& [position, fileText, listText] :
             {std::tuple{5, "Serial Bridge", "Serial Brigde"}, std::tuple{9, "PP Server", "PPP Server"}}) {
            g_cbProfile.SetCurSel(position);
            EXPECT_EQ(ProfileFileText(), fileText);
            m_chosen = PathOf("profile.txt");
            OnSaveToFile();
            EXPECT_NE(ReadFile(*m_chosen).find(std::string("profile:  ") + fileText + "\r"), std::string::npos);
            // Moving away first means the following check passes only if the load selects the
            // entry.
            g_cbProfile.SetCurSel(settings::kDefaultSerialProfilePosition);
            OnLoadFromFile();
            EXPECT_EQ(g_cbProfile.GetCurSel(), position);
            EXPECT_EQ(g_cbProfile.GetWindowText(), listText);
        }
        // With nothing selected, the profile has no file text.
        g_cbProfile.SetCurSel(settings::kNoPosition);
        EXPECT_EQ(ProfileFileText(), "");
    });
    // The last dialog was the load's: an open offering the name "*.txt" and an empty filter.
    EXPECT_EQ(m_asked.last(), "open *.txt []");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// A file as an editor leaves it loads as it was meant: any line ends, keys in any case with one
// space or more after the colon, list values in any case, by their file or their list text.
TEST_F(ConfigFileTest, LoadsAFileAsItsLinesMeanIt) {
    // The values the first four cases must show. Their DHCP is Off, and the address fields are
    // expected to end enabled.
    const Shown all{"10.1.1.5", "255.255.0.0", "10.1.0.1", "Off", "10 Mbit/s", "Custom"};
    const Selected allSelected{settings::kDhcpOff, 1, 7};
    struct Case {
        const char* name;
        std::string file;
        Shown shown;
        Selected selected;
        // Whether the address fields are enabled after the load; the cases with DHCP On expect
        // them disabled.
        bool fieldsAfter;
    } const cases[] = {
        {"CR",
         "ip:  10.1.1.5\rsubmask:  255.255.0.0\rgateway:  10.1.0.1\rdhcp:  Off\rspeed:  10 Mbit/s\r"
         "serial port profile:  Custom\r",
         all, allSelected, true},
        {"CR LF",
         "ip:  10.1.1.5\r\nsubmask:  255.255.0.0\r\ngateway:  10.1.0.1\r\ndhcp:  Off\r\n"
         "speed:  10 Mbit/s\r\nserial port profile:  Custom\r\n",
         all, allSelected, true},
        {"LF only, as Linux editors write, and no end on the last line",
         "ip:  10.1.1.5\nsubmask:  255.255.0.0\ngateway:  10.1.0.1\ndhcp:  Off\nspeed:  10 Mbit/s\n"
         "serial port profile:  Custom",
         all, allSelected, true},
        {"one space or three, keys in capitals, blanks after values",
         "IP: 10.1.1.5\rSubmask:   255.255.0.0\rGateway: 10.1.0.1 \rDHCP: Off \t\r"
         "Speed: 10 Mbit/s\rSerial Port Profile: Custom\r",
         all, allSelected, true},
        {"list values in other cases and as the lists show them",
         "ip:  10.1.1.5\rsubmask:  255.255.0.0\rgateway:  10.1.0.1\rdhcp:  on\rspeed:  10 mbit/s\r"
         "serial port profile:  PPP SERVER\r",
         {"10.1.1.5", "255.255.0.0", "10.1.0.1", "On", "10 Mbit/s", "PPP Server"},
         {settings::kDhcpOn, 1, 9},
         false},
        {"blank addresses, their spaces gone",
         "ip:\rsubmask:\rgateway:  \rdhcp:  On\rspeed:  auto\rserial port profile:  Serial bridge\r",
         {"", "", "", "On", "auto", "Serial Brigde"},
         {settings::kDhcpOn, 0, 5},
         false},
    };
    WithWindow([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Every field starts filled and every list with an entry no file line above selects,
            // so that whatever the load leaves behind shows.
            g_ipAddress.SetWindowText("9.9.9.9");
            g_ipSubmask.SetWindowText("9.9.9.9");
            g_ipGateway.SetWindowText("9.9.9.9");
            g_cbDhcp.SetCurSel(settings::kDhcpOn);
            g_cbSpeed.SetCurSel(2);
            g_cbProfile.SetCurSel(4);
            // The fields start in the opposite state, so the load must switch them.
            EnableAddressFields(!c.fieldsAfter);
            Load(c.file);
            EXPECT_EQ(ShownValues(), c.shown);
            EXPECT_EQ(SelectedPositions(), c.selected);
            EXPECT_EQ(AddressFieldsEnabled(), c.fieldsAfter);
        }
    });
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// A file that does not say all six settings, or says one no field or list can hold, is refused
// whole, naming its line and key; blanking or guessing would send or save what the file does not
// say.
TEST_F(ConfigFileTest, RefusesAFileNamingItsLineAndKey) {
    const std::string head = "ip:  10.1.1.5\rsubmask:  255.255.0.0\rgateway:  10.1.0.1\r";
    const std::string tail = "speed:  auto\rserial port profile:  Custom\r";
    struct Case {
        const char* name;
        std::string file;
        const char* message;
    } const cases[] = {
        {"empty file", "", "line 1: the file ends where the ip line (\"ip:\", a space and the value) belongs"},
        {"keys out of order", "submask:  255.255.0.0\rip:  10.1.1.5\r",
         "line 1: \"submask:  255.255.0.0\" is not the ip line (\"ip:\", a space and the value)"},
        {"no space after the colon", head + "dhcp:Off\r" + tail,
         "line 4: \"dhcp:Off\" is not the dhcp line (\"dhcp:\", a space and the value)"},
        {"zero byte", "ip:  10.1.1.5\rsubmask:  255.255.0.0\r\0gateway:  10.1.0.1\r"s,
         "line 3: the file ends where the gateway line (\"gateway:\", a space and the value) belongs"},
        {"no whole address", "ip:  10.1.1.5\rsubmask:  255.255.0\rgateway:  10.1.0.1 \rdhcp:  Off\r" + tail,
         "line 2 (submask): \"255.255.0\" is not a dotted address"},
        {"a DHCP value of neither", head + "dhcp:  yes\r" + tail, "line 4 (dhcp): \"yes\" is none of On, Off"},
        {"no speed", head + "dhcp:  On\rspeed:  \rserial port profile:  Custom\r",
         "line 5 (speed): \"\" is none of auto, 10 Mbit/s, 100 Mbit/s"},
        {"an unknown profile", head + "dhcp:  On\rspeed:  auto\rserial port profile:  Telnet\r",
         "line 6 (serial port profile): \"Telnet\" is none of Console management, Industrial automation, Modem "
         "emulation, RealPort, TCP Sockets, Serial Bridge, UDP Sockets, Custom, Local configuration, PP Server"},
    };
    WithWindow([&] {
        g_ipAddress.SetWindowText("9.9.9.9");
        g_cbDhcp.SetCurSel(settings::kDhcpOff);
        // Taken once: every refused load must leave the window exactly as it was.
        const Shown before = ShownValues();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared for each case, so each load must give exactly one message.
            m_messages.clear();
            Load(c.file);
            EXPECT_EQ(ShownValues(), before);
            EXPECT_EQ(m_messages, QStringList{QStringLiteral("The file was not loaded: %1.").arg(c.message)});
        }
    });
}

// Only the first 1000 bytes are read: the profile beyond them is not there.
TEST_F(ConfigFileTest, ReadsNoFurtherThanTheFirstThousandBytes) {
    std::string file =
        "ip:  10.1.1.5\rsubmask:  255.255.0.0\rgateway:  10.1.0.1\rdhcp:  On\rspeed:  auto\r"
        "serial port profile:  ";
    file.resize(settings::kLongestConfigFile, ' ');
    file += "Custom\r";
    WithWindow([&] { Load(file); });
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("The file was not loaded: line 6 (serial port profile): \"\" is none of"))
        << m_messages[0].toStdString();
}

// Each case names a missing file or folder, or the temporary folder itself as a save target; the
// expected message carries the number the failed open gives.
TEST_F(ConfigFileTest, AFileThatCannotBeOpenedIsReportedWithItsCause) {
    struct Case {
        const char* name;
        void (*command)();
        QString path;
        const char* message;
    } const cases[] = {
        {"load, no such file", OnLoadFromFile, PathOf("missing.txt"), "File could not be opened: 2"},
        {"load, no such folder", OnLoadFromFile, PathOf("missing/TQ7_config.txt"), "File could not be opened: 3"},
        {"save, no such folder", OnSaveToFile, PathOf("missing/TQ7_config.txt"), "File could not be opened: 3"},
        {"save onto a folder", OnSaveToFile, m_dir.path(), "File could not be opened: 5"},
    };
    WithWindow([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            g_ipAddress.SetWindowText("10.1.1.5");
            g_cbDhcp.SetCurSel(settings::kDhcpOn);
            m_messages.clear();
            m_chosen = c.path;
            c.command();
            EXPECT_EQ(m_messages, QStringList{c.message});
            // The fields not set here are expected to stay as the window starts: blank addresses,
            // speed auto and profile Local configuration.
            EXPECT_EQ(ShownValues(), (Shown{"10.1.1.5", "", "", "On", "auto", "Local configuration"}));
        }
    });
}

// A file that cannot be written whole, as on a full disk: the old settings must survive it.
TEST_F(ConfigFileTest, ASaveThatFailsLeavesTheOldFileAsItWasAndNothingBeside) {
    // The old file holds four lines, so the six-line replacement is longer than it.
    const QString path = PathOf("TQ7_config.txt");
    const std::string old = "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  Off\r";
    WriteFile(path, old);
    // A mode other than the default, so the later check shows whether the replacement keeps it.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0640), 0);
    WithWindow([&] {
        g_ipAddress.SetWindowText("10.1.1.5");
        g_cbDhcp.SetCurSel(settings::kDhcpOn);
        m_chosen = path;
        {
            // The limit equals the old file's size, so the write stops partway. The limit covers
            // every file of the process, so a file written beside it fails too.
            const FileSizeLimit limit(old.size());
            OnSaveToFile();
        }
        EXPECT_EQ(m_messages, QStringList{"File could not be opened: 13"});
        EXPECT_EQ(ReadFile(path), old);
        // Nothing else is left in the folder, hidden files included.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TQ7_config.txt"});

        // Written whole, it replaces the old one and keeps its permissions.
        m_messages.clear();
        OnSaveToFile();
        EXPECT_TRUE(m_messages.isEmpty());
        // The first 15 bytes are enough to show the new ip line has replaced the old one.
        EXPECT_EQ(ReadFile(path).substr(0, 15), "ip:  10.1.1.5\rs");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"TQ7_config.txt"});
        struct stat status {};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &status), 0);
        // Only the permission bits are compared; the file type bits are masked off.
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    });
}

// With m_chosen empty, both dialogs act as cancelled. Both must still have been asked, and the
// window and folder must stay unchanged.
TEST_F(ConfigFileTest, CancellingEitherDialogDoesNothing) {
    WithWindow([&] {
        g_ipAddress.SetWindowText("10.1.1.5");
        g_cbDhcp.SetCurSel(settings::kDhcpOn);
        const Shown before = ShownValues();
        m_chosen.reset();
        OnSaveToFile();
        OnLoadFromFile();
        EXPECT_EQ(m_asked.size(), 2);
        EXPECT_EQ(ShownValues(), before);
    });
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty()) << "a file was written";
}

}  // namespace
