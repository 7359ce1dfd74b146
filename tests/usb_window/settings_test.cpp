// The settings of the Configuration via USB window against the simulated converter console: what
// the window shows is what Save configration sends and Save to file writes, whatever a file held
// and wherever the focus went; the Device list leaves every tty alone; odd files are refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/combo_box_widget.h"
#include "platform/ui/ip_address_field.h"
#include "tests/support/open_watch.h"
#include "tests/usb_window/settings_fixture.h"

namespace {

using namespace std::chrono_literals;
using platform::ui::ComboBoxWidget;
using platform::ui::IpAddressField;

constexpr const char* kSaved = "Configuration saved. Please restart the device to set configuration.";

// As the window wrote it before lists selected what a file said: loaded and saved back, it must
// come out byte for byte the same.
const std::string kOlderFile =
    "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  Off\rspeed:  100 Mbit/s\r"
    "serial port profile:  Custom\r";

QString NoEntryChosen(const char* field, const char* shown) {
    return QStringLiteral("%1: no entry of the list is chosen; the field shows \"%2\". Choose an entry from the list.")
        .arg(field, shown);
}

// A FIFO nobody writes to, where opening it to read would wait for a writer. If anyone opens it
// so, the guard comes as that writer and notes it: a load that would block ends and fails the
// test instead of hanging it.
class UnwrittenFifo {
public:
    explicit UnwrittenFifo(std::string path) : m_path(std::move(path)) {
        EXPECT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
        m_guard = std::thread([this] {
            while (!m_stop) {
                // Opening to write without blocking succeeds only while someone has it open to read.
                const int writer = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    m_openedToRead = true;
                    ::close(writer);
                }
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~UnwrittenFifo() {
        m_stop = true;
        m_guard.join();
    }
    const std::string& Path() const { return m_path; }
    bool OpenedToRead() const { return m_openedToRead; }

private:
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_openedToRead{false};
    std::thread m_guard;
};

TEST_F(UsbWindowSettingsTest, ALoadedFileIsWhatIsAppliedAndSavedWhereverTheFocusWas) {
    sim::console::SimulatedConsole& console = Attach();  // Off, auto, TCP Sockets
    const sim::console::ConsoleSettings fromTheFile{.ipAddress = "10.0.0.9",
                                                    .submask = "255.0.0.0",
                                                    .gateway = "10.0.0.1",
                                                    .dhcp = false,
                                                    .speed = "100",
                                                    .profile = "custom"};
    InWindow([&] {
        Connect();
        ASSERT_EQ(Shown(kIdProfile), "TCP Sockets");
        LoadFromFile(kOlderFile);
        for (const auto& [id, shown, selected] : {std::tuple{kIdDhcp, "Off", 1}, std::tuple{kIdSpeed, "100 Mbit/s", 2},
                                                  std::tuple{kIdProfile, "Custom", 7}}) {
            EXPECT_EQ(Shown(id), shown);
            EXPECT_EQ(Selected(id), selected) << shown;
        }
        ClearMessages();
        Click(kIdSaveConfig);
        EXPECT_EQ(Messages(), QStringList{kSaved});
        EXPECT_EQ(console.Settings(), fromTheFile);

        // The focus passing through the lists changes nothing that is sent or saved.
        console.SetSettings({});
        ClickIntoAndOut(kIdProfile);
        ClickIntoAndOut(kIdSpeed);
        Click(kIdSaveConfig);
        EXPECT_EQ(console.Settings(), fromTheFile);
        EXPECT_EQ(SaveToFile(), kOlderFile);
    });
}

// Each list takes the entry the value stands for, in any case: the profile by the texts its files
// carry, which differ from what its list shows, or by the list's own.
TEST_F(UsbWindowSettingsTest, EachFileTextSelectsTheEntryItStandsForInAnyCase) {
    struct Case {
        int id;
        const char* key;
        const char* value;
        int selected;
        const char* shown;
    } const cases[] = {
        {kIdProfile, "serial port profile:  ", "PP Server", 9, "PPP Server"},
        {kIdProfile, "serial port profile:  ", "Serial Bridge", 5, "Serial Brigde"},
        {kIdProfile, "serial port profile:  ", "Console management", 0, "Console Management"},
        {kIdProfile, "serial port profile:  ", "PPP Server", 9, "PPP Server"},  // the list's text
        {kIdProfile, "serial port profile:  ", "Console Management", 0, "Console Management"},
        {kIdProfile, "serial port profile:  ", "custom", 7, "Custom"},
        {kIdSpeed, "speed:  ", "10 Mbit/s", 1, "10 Mbit/s"},
        {kIdSpeed, "speed:  ", "10 mbit/s", 1, "10 Mbit/s"},
        {kIdDhcp, "dhcp:  ", "On", 0, "On"},
        {kIdDhcp, "dhcp:  ", "off", 1, "Off"},
        {kIdDhcp, "dhcp:  ", "Off ", 1, "Off"},
    };
    Attach();
    InWindow([&] {
        Connect();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + c.value);
            std::string file =
                "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  On\rspeed:  auto\r"
                "serial port profile:  RealPort\r";
            const std::size_t line = file.find(c.key) + std::string_view(c.key).size();
            file.replace(line, file.find('\r', line) - line, c.value);
            LoadFromFile(file);
            EXPECT_EQ(Selected(c.id), c.selected);
            EXPECT_EQ(Shown(c.id), c.shown);
        }
    });
}

// The old rule kept the list's earlier entry under a text of the user's own, and leaving the field
// then picked the entry that matched it in any case: what was sent hung on the focus.
TEST_F(UsbWindowSettingsTest, AListWithNoEntryChosenRefusesApplyAndSaveWhereverTheFocusGoes) {
    struct Case {
        const char* name;
        int id;
        const char* typed;  // into the list's field
        QString message;
    } const cases[] = {
        {"a profile of the user's own", kIdProfile, "custom", NoEntryChosen("Serial port profile", "custom")},
        {"a DHCP value in other case", kIdDhcp, "off", NoEntryChosen("DHCP", "off")},
        {"an emptied DHCP field", kIdDhcp, "", NoEntryChosen("DHCP", "")},
    };
    sim::console::SimulatedConsole& console = Attach();
    const sim::console::ConsoleSettings before = console.Settings();
    InWindow([&] {
        Connect();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            LoadFromFile(
                "ip:  10.0.0.9\rsubmask:  255.0.0.0\rgateway:  10.0.0.1\rdhcp:  Off\rspeed:  auto\r"
                "serial port profile:  Custom\r");
            List(c.id)->setEditText(QString::fromUtf8(c.typed));
            const QString shown = Shown(c.id);
            ClickIntoAndOut(c.id);
            EXPECT_EQ(Selected(c.id), -1);
            EXPECT_EQ(Shown(c.id), shown);
            console.ClearLog();
            ClearMessages();
            const int fileDialogs = m_fileDialogs;

            Click(kIdSaveConfig);
            EXPECT_TRUE(console.ReceivedLines().empty()) << "sent: " << console.ReceivedLines().front();
            Menu("Save to file");
            EXPECT_EQ(m_fileDialogs, fileDialogs) << "asked for a file to write";
            EXPECT_EQ(Messages(), (QStringList{c.message, c.message}));
            EXPECT_TRUE(Enabled(kIdSaveConfig));
        }
        // Chosen from the list, the entries go.
        Pick(kIdDhcp, 0);
        Pick(kIdSpeed, 0);
        Pick(kIdProfile, 7);
        ClearMessages();
        Click(kIdSaveConfig);
        EXPECT_EQ(Messages(), QStringList{kSaved});
    });
    EXPECT_EQ(console.Settings(), (sim::console::ConsoleSettings{.ipAddress = before.ipAddress,
                                                                 .submask = before.submask,
                                                                 .gateway = before.gateway,
                                                                 .dhcp = true,
                                                                 .speed = "auto",
                                                                 .profile = "custom"}));
}

// An unknown profile and a reply cut short by a slow line give no value: the lists must not keep
// what the converter before showed, or Save configration would write it into this one.
TEST_F(UsbWindowSettingsTest, ASettingNoReplyGaveShowsNothingAndIsNeitherSentNorSaved) {
    sim::console::SimulatedConsole& console = Attach();
    InWindow([&] {
        Connect();
        EXPECT_EQ(Selected(kIdProfile), 4);
        Click(kIdDisconnect);
        console.SetSettings({.profile = "modbus_bridge"});
        console.SetFaults({.replies = {{"show ethernet",
                                        "show ethernet\r\n\r\nEthernet interface\r\n\r\n        Link : up\r\n   Sp"}}});
        Connect();
        for (const int id : {kIdSpeed, kIdProfile}) {
            EXPECT_EQ(Selected(id), -1) << id;
            EXPECT_EQ(Shown(id), "") << id;
        }
        console.ClearLog();
        ClearMessages();
        const int fileDialogs = m_fileDialogs;
        Click(kIdSaveConfig);
        Menu("Save to file");
        EXPECT_EQ(Messages(), (QStringList{NoEntryChosen("Speed", ""), NoEntryChosen("Speed", "")}));
        EXPECT_TRUE(console.ReceivedLines().empty()) << "sent: " << console.ReceivedLines().front();
        EXPECT_EQ(m_fileDialogs, fileDialogs) << "asked for a file to write";

        Pick(kIdSpeed, 1);
        Pick(kIdProfile, 7);
        ClearMessages();
        Click(kIdSaveConfig);
        EXPECT_EQ(Messages(), QStringList{kSaved});
    });
    EXPECT_EQ(console.Settings(), (sim::console::ConsoleSettings{.speed = "10", .profile = "custom"}));
}

// Blanking what no field can hold used to send a static converter "set network ip=" with a blank
// value, which leaves it unreachable.
TEST_F(UsbWindowSettingsTest, NoAddressIsBlankedOrSentBlankAndAPartlyFilledOneIsRefused) {
    // An address no field can hold blanks the field when the converter reports it.
    sim::console::SimulatedConsole& console = Attach({.settings = {.ipAddress = "10.0.0.300"}});
    InWindow([&] {
        Connect();
        EXPECT_EQ(Address(kIdIpAddress)->Text(), "");
        // From a file it is refused, naming the line and the value, and the window keeps what it had.
        LoadFromFile(
            "ip:  10.0.0.9\rsubmask:  \rgateway:  10.0.0\rdhcp:  Off\rspeed:  auto\r"
            "serial port profile:  TCP Sockets\r");
        EXPECT_EQ(Messages(),
                  (QStringList{"Connected", kLoaded,
                               "The file was not loaded: line 3 (gateway): \"10.0.0\" is not a dotted address."}));
        EXPECT_EQ(Address(kIdIpAddress)->Text(), "");
        EXPECT_EQ(Address(kIdGateway)->Text(), "192.168.1.1");

        // With DHCP Off a blank address or mask is never sent, whatever the converter would make of it.
        for (const int blank : {kIdIpAddress, kIdSubmask}) {
            Address(kIdIpAddress)->SetText(blank == kIdIpAddress ? "" : "10.1.1.1");
            Address(kIdSubmask)->SetText(blank == kIdSubmask ? "" : "255.0.0.0");
            console.ClearLog();
            ClearMessages();
            Click(kIdSaveConfig);
            EXPECT_EQ(Messages(),
                      QStringList{QStringLiteral("%1: blank, but with DHCP Off the converter has no other address to "
                                                 "use. Fill it in.")
                                      .arg(blank == kIdIpAddress ? "Adres IP" : "Subnet mask")});
            EXPECT_TRUE(console.ReceivedLines().empty()) << "sent: " << console.ReceivedLines().front();
        }
        // Nor are values the converter could not work with, though a file keeps them as shown.
        struct Refused {
            const char* mask;
            const char* gateway;
            const char* why;
        };
        for (const Refused& refused :
             {Refused{"255.0.255.0", "10.1.1.2", "255.0.255.0 is no subnet mask."},
              Refused{"255.255.255.0", "10.2.0.1", "The gateway 10.2.0.1 is outside the subnet 10.1.1.0/24."}}) {
            Address(kIdIpAddress)->SetText("10.1.1.1");
            Address(kIdSubmask)->SetText(refused.mask);
            Address(kIdGateway)->SetText(refused.gateway);
            console.ClearLog();
            ClearMessages();
            Click(kIdSaveConfig);
            EXPECT_EQ(Messages(), QStringList{refused.why});
            EXPECT_TRUE(console.ReceivedLines().empty()) << "sent: " << console.ReceivedLines().front();
        }
        // A blank gateway goes, and the converter decides what it means; this one takes it. The
        // file holds what the fields show, blank included.
        console.SetFaults({.replies = {{"set network gateway=\"", "ok\r\n#>"}}});
        Address(kIdIpAddress)->SetText("10.1.1.1");
        Address(kIdSubmask)->SetText("255.0.0.0");
        Address(kIdGateway)->ClearAddress();
        EXPECT_EQ(SaveToFile(),
                  "ip:  10.1.1.1\rsubmask:  255.0.0.0\rgateway:  \rdhcp:  Off\rspeed:  auto\r"
                  "serial port profile:  TCP Sockets\r");
        ClearMessages();
        Click(kIdSaveConfig);
        EXPECT_EQ(Messages(), QStringList{kSaved});

        // Two of four numbers typed.
        Address(kIdIpAddress)->ClearAddress();
        QTest::keyClicks(Address(kIdIpAddress)->Field(0), "10");
        QTest::keyClicks(Address(kIdIpAddress)->Field(1), "1");
        const QString partly = QStringLiteral(
            "Adres IP: \"10.1..\" is not a whole address. Fill in all four numbers, or clear the field.");
        console.ClearLog();
        ClearMessages();
        Click(kIdSaveConfig);
        m_chosen = QString::fromStdString(PathOf("partly.txt"));
        Menu("Save to file");
        EXPECT_EQ(Messages(), (QStringList{partly, partly}));
        EXPECT_TRUE(console.ReceivedLines().empty());
        EXPECT_FALSE(QFile::exists(*m_chosen));

        // With DHCP on no address is sent, so none stands in the way.
        Pick(kIdDhcp, 0);
        ClearMessages();
        Click(kIdSaveConfig);
        EXPECT_EQ(Messages(), QStringList{kSaved});
    });
}

// Opening a tty raises and drops its modem lines, which resets a board on another adapter; a
// board busy in another program made the window report an error although the converter was there.
TEST_F(UsbWindowSettingsTest, TheWindowOpensNoTtyButTheChosenConvertersAtConnect) {
    Attach();
    m_tree.AddPort({.ttyNumber = 1, .productId = 0x6001, .product = "Development board"});
    platform::SysfsFtdiDriver otherProgram(m_tree.Roots());
    std::uint32_t count = 0;
    ASSERT_EQ(otherProgram.BuildDeviceList(count), platform::FtdiStatus::kOk);
    platform::FtdiHandle board = platform::kNoFtdiHandle;
    ASSERT_EQ(otherProgram.Open(1, board), platform::FtdiStatus::kOk);
    const std::filesystem::path converterNode = m_tree.DevRoot() / "ttyUSB0";
    const std::filesystem::path boardNode = m_tree.DevRoot() / "ttyUSB1";
    testsupport::OpenWatch watch;
    watch.Watch(converterNode);
    watch.Watch(boardNode);

    InWindow(
        [&] {
            EXPECT_EQ(Shown(kIdDevice), "TQ7 Converter, COM 0");
            EXPECT_EQ(List(kIdDevice)->count(), 1);
            EXPECT_TRUE(Messages().isEmpty());
            Click(kIdRefresh);
            EXPECT_TRUE(Messages().isEmpty());
            EXPECT_EQ(watch.Opens(converterNode), 0);
            EXPECT_EQ(watch.Opens(boardNode), 0);
            Connect();
            EXPECT_EQ(Messages(), (QStringList{"Connected", kLoaded}));
        },
        kConnected);
    EXPECT_EQ(watch.Opens(converterNode), 1);
    EXPECT_EQ(watch.Opens(boardNode), 0);
}

TEST_F(UsbWindowSettingsTest, WhatIsNoFileIsRefusedAtOnceWithItsCause) {
    UnwrittenFifo loadFifo(PathOf("load.fifo"));
    const std::string saveFifo = PathOf("save.fifo");
    ASSERT_EQ(::mkfifo(saveFifo.c_str(), 0600), 0);
    // Held open to read, so that a save that wrote into it would neither block nor go unseen.
    const int saveReader = ::open(saveFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(saveReader, 0);
    struct Case {
        const char* item;
        std::string path;
        const char* message;
    } const cases[] = {
        {"Load from file", loadFifo.Path(), "File could not be opened: 5"},
        {"Load from file", "/dev/null", "File could not be opened: 5"},
        {"Load from file", m_dir.path().toStdString(), "File could not be opened: 5"},
        {"Load from file", PathOf("missing/TQ7_config.txt"), "File could not be opened: 3"},
        {"Load from file", PathOf("missing.txt"), "File could not be opened: 2"},
        {"Save to file", saveFifo, "File could not be opened: 5"},
        {"Save to file", PathOf("missing/TQ7_config.txt"), "File could not be opened: 3"},
    };
    Attach();
    InWindow([&] {
        Connect();
        const QString address = Address(kIdIpAddress)->Text();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item + (" " + c.path));
            ClearMessages();
            m_chosen = QString::fromStdString(c.path);
            Menu(c.item);
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_EQ(Address(kIdIpAddress)->Text(), address) << "the window changed";
        }
    });
    EXPECT_FALSE(loadFifo.OpenedToRead()) << "the load opened the FIFO and waited for a writer";
    char byte = 0;
    EXPECT_LE(::read(saveReader, &byte, 1), 0) << "the save wrote into the FIFO";
    ::close(saveReader);
}

}  // namespace
