/*
 * Tests for building the Device list of the USB window from a fake device tree, and for latching
 * the speed and framing fields into the link. Each test adds ports to the tree, calls UsbEnumerate
 * on a link, then checks the entries, the selection, whether Connect, Disconnect and the
 * connection fields are enabled, the link's errorState and the messages shown. Enumeration must
 * open no device node, must leave out products that are not converters and must sort entries as
 * text. Opening a chosen entry is checked through UsbOpenSelected, and the line fields through
 * LatchLineSettingsAsShown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/open_watch.h"
#include "tests/usb_window/usb_fixture.h"
#include "usb_window/device_list.h"
#include "usb_window/line_fields.h"

namespace {

using platform::FtdiHandle;
using platform::FtdiStatus;
using sim::console::FakeUsbSerial;

using UsbEnumerationTest = UsbLinkTest;

// Opening a serial tty moves its modem lines, which resets a board on another adapter: the list
// is built from the device tree alone, and every node is left unopened.
TEST_F(UsbEnumerationTest, ListsOnlyConvertersAndOpensNoDevice) {
    // Only the port added with the defaults is expected in the list, as "TQ7 Converter, COM 1".
    // The port with another product id and description is left out.
    m_tree.AddPort({.ttyNumber = 0, .productId = 0x6001, .product = "Other FTDI bridge"});
    m_tree.AddPort({.ttyNumber = 1});
    testsupport::OpenWatch watch;
    for (const char* node : {"ttyUSB0", "ttyUSB1"}) watch.Watch(m_tree.DevRoot() / node);
    // Controls start disabled so that the checks below show enumeration turning Connect and the
    // connection fields on.
    SetControlsEnabled(false);

    UsbEnumerate(m_link);
    // A second pass must neither open a node nor add the same entry twice.
    UsbEnumerate(m_link);  // Refresh list

    EXPECT_EQ(watch.Opens(m_tree.DevRoot() / "ttyUSB0"), 0);
    EXPECT_EQ(watch.Opens(m_tree.DevRoot() / "ttyUSB1"), 0);
    EXPECT_EQ(DeviceEntries(), QStringList{"TQ7 Converter, COM 1"});
    EXPECT_EQ(g_cbDevice.GetCurSel(), 0);
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_FALSE(DisconnectEnabled());
    EXPECT_TRUE(ConnectionFieldsEnabled());
    EXPECT_EQ(m_link.errorState, usbconsole::kNoError);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(UsbEnumerationTest, NoConverterLeavesTheOneEntryNoDeviceConnected) {
    struct Case {
        const char* name;
        std::vector<FakeUsbSerial> devices;
    };
    const Case cases[] = {
        {"nothing attached", {}},
        {"only another FTDI product", {{.ttyNumber = 3, .productId = 0x6015, .product = "Other"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::console::FakeDeviceTree tree;
        for (const FakeUsbSerial& device : c.devices) tree.AddPort(device);
        platform::SysfsFtdiDriver driver(tree.Roots());
        usbconsole::UsbLink link(driver);
        SetControlsEnabled(false);
        // Connect starts enabled so that the check below shows enumeration turning it off when no
        // converter is found.
        g_btnConnect.EnableWindow(true);

        UsbEnumerate(link);

        EXPECT_EQ(DeviceEntries(), QStringList{"No device connected"});
        EXPECT_EQ(g_cbDevice.GetWindowText(), "No device connected");
        // An empty list sets kLinkFailed on the link, yet shows no message.
        EXPECT_EQ(link.errorState, usbconsole::kLinkFailed);
        EXPECT_FALSE(ConnectEnabled());
        EXPECT_FALSE(DisconnectEnabled());
        EXPECT_TRUE(ConnectionFieldsEnabled());
        EXPECT_TRUE(Messages().isEmpty());  // every driver call succeeded
    }
}

// A device that cannot be opened is not found out by listing it: a converter is listed all the
// same and fails at Connect, and nothing that is not a converter can make the list report an error.
TEST_F(UsbEnumerationTest, ADeviceThatCannotBeOpenedChangesNothingInTheList) {
    struct Case {
        const char* name;
        std::function<void(sim::console::FakeDeviceTree&, platform::FtdiDriver&)> arrange;
        QStringList entries;
    };
    const Case cases[] = {
        {"a converter without a device node",
         [](sim::console::FakeDeviceTree& tree, platform::FtdiDriver&) {
             // This tree entry has no device node behind it. It is still listed, and it sorts
             // ahead of "Good, COM 2".
             tree.AddEntry({.ttyNumber = 3, .product = "Gone"});
         },
         {"Gone, COM 3", "Good, COM 2"}},
        {"another adapter, last in the list and busy in another program",
         [](sim::console::FakeDeviceTree& tree, platform::FtdiDriver& otherProgram) {
             tree.AddPort({.ttyNumber = 3, .productId = 0x6001, .product = "Board"});
             std::uint32_t count = 0;
             // The other driver needs its own device list before Open can take an index into it.
             // Index 1 is the board, which is last in that list.
             ASSERT_EQ(otherProgram.BuildDeviceList(count), FtdiStatus::kOk);
             FtdiHandle held = platform::kNoFtdiHandle;
             ASSERT_EQ(otherProgram.Open(1, held), FtdiStatus::kOk);
         },
         {"Good, COM 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::console::FakeDeviceTree tree;
        tree.AddPort({.ttyNumber = 2, .product = "Good"});
        // The other driver is built first so that the arrange step can hold a device with it. The
        // driver under test is built after, so it sees the tree as arranged.
        platform::SysfsFtdiDriver otherProgram(tree.Roots());
        c.arrange(tree, otherProgram);
        platform::SysfsFtdiDriver driver(tree.Roots());
        usbconsole::UsbLink link(driver);
        ClearMessages();

        UsbEnumerate(link);

        EXPECT_EQ(DeviceEntries(), c.entries);
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(link.errorState, usbconsole::kNoError);
        EXPECT_TRUE(ConnectEnabled());
    }

    // The converter without a node says so when it is chosen.
    sim::console::FakeDeviceTree tree;
    // With a lone converter that has no node, listing succeeds silently and only the open of the
    // shown entry reports the error.
    tree.AddEntry({.ttyNumber = 0});
    platform::SysfsFtdiDriver driver(tree.Roots());
    usbconsole::UsbLink link(driver);
    ClearMessages();
    UsbEnumerate(link);
    EXPECT_TRUE(Messages().isEmpty());
    // Opening the shown entry fails, shows kConnectionError once and leaves the link closed with
    // kLinkFailed.
    EXPECT_FALSE(UsbOpenSelected(link, g_cbDevice.GetWindowText()));
    EXPECT_EQ(Messages(), QStringList{kConnectionError});
    EXPECT_EQ(link.errorState, usbconsole::kLinkFailed);
    EXPECT_FALSE(usbconsole::UsbIsOpen(link));
}

TEST_F(UsbEnumerationTest, ConvertersDifferingOnlyInTheirNumberAreListedSortedWithTheFirstSelected) {
    m_tree.AddPort({.ttyNumber = 2});
    m_tree.AddPort({.ttyNumber = 10});
    // A stale entry and typed text must both give way to the new list and its first entry.
    g_cbDevice.AddString("an entry of an earlier enumeration");
    g_cbDevice.SetWindowText("typed by the user");

    UsbEnumerate(m_link);

    // Alphabetical order: "COM 10" sorts before "COM 2".
    EXPECT_EQ(DeviceEntries(), (QStringList{"TQ7 Converter, COM 10", "TQ7 Converter, COM 2"}));
    EXPECT_EQ(g_cbDevice.GetCurSel(), 0);
    EXPECT_EQ(g_cbDevice.GetWindowText(), "TQ7 Converter, COM 10");
    EXPECT_TRUE(Messages().isEmpty());

    // Refresh after one is pulled out lists only the other.
    m_tree.Remove(10);
    UsbEnumerate(m_link);
    EXPECT_EQ(DeviceEntries(), QStringList{"TQ7 Converter, COM 2"});
    EXPECT_EQ(g_cbDevice.GetWindowText(), "TQ7 Converter, COM 2");
}

TEST_F(UsbEnumerationTest, TheEntryIsTheDescriptionCommaComAndTheNumber) {
    // This description is 63 bytes long. The expectation below shows that anything past that
    // length, here "cut", is dropped.
    const std::string longest(63, 'd');
    m_tree.AddPort({.ttyNumber = 7, .product = "Caf\xc3\xa9 desk, left"});
    // An empty description still gets the comma, giving ", COM 8".
    m_tree.AddPort({.ttyNumber = 8, .product = ""});
    m_tree.AddPort({.ttyNumber = 9, .product = longest + "cut"});
    UsbEnumerate(m_link);
    // Sorting goes by bytes: ',' comes before 'C' and 'C' before 'd', so the entries for COM 8, 7
    // and 9 appear in that order.
    EXPECT_EQ(DeviceEntries(), (QStringList{", COM 8", QString::fromUtf8("Caf\xc3\xa9 desk, left, COM 7"),
                                            QString::fromStdString(longest + ", COM 9")}));
}

// Connect opens the line the fields show, picked from the lists or typed, in any case; a field
// that shows no entry of its list is named and nothing is taken.
TEST_F(UsbEnumerationTest, TheLineIsTakenAsTheSpeedAndFramingFieldsShowIt) {
    struct Case {
        int ratePosition;
        int modePosition;
        const char* rateTyped;
        std::uint32_t rate, wordLength, stopBits, parity;
    };
    const Case cases[] = {
        {5, 1, nullptr, 9600, 8, 0, 0},  // the lists' first selections
        {7, 0, nullptr, 38400, 8, 2, 0},         {0, 2, nullptr, 300, 8, 0, 2},
        {9, 3, nullptr, 115200, 8, 0, 1},        {0, 1, "19200 bit/s", 19200, 8, 0, 0},  // typed over a picked entry
        {-1, 1, " 57600 BIT/S", 57600, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratePosition);
        // These are values that no case expects, so each check proves the latch wrote its field.
        m_link.baudRate = 1;
        m_link.wordLength = 0;
        m_link.stopBits = 9;
        m_link.parity = 9;
        g_cbBaudRate.SetCurSel(c.ratePosition);
        // Text typed over a picked entry wins over the selection. A position of -1 with padded,
        // upper-case text is still accepted.
        if (c.rateTyped != nullptr) g_cbBaudRate.SetWindowText(c.rateTyped);
        g_cbLineMode.SetCurSel(c.modePosition);
        EXPECT_TRUE(LatchLineSettingsAsShown(m_link));
        EXPECT_EQ(m_link.baudRate, c.rate);
        EXPECT_EQ(m_link.wordLength, c.wordLength);
        EXPECT_EQ(m_link.stopBits, c.stopBits);
        EXPECT_EQ(m_link.parity, c.parity);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    // A rate that is not in the list is refused, with a message naming the field.
    g_cbBaudRate.SetWindowText("14400 bit/s");
    EXPECT_FALSE(LatchLineSettingsAsShown(m_link));
    // The rate goes back to a list entry so that the next refusal comes from the mode field alone.
    g_cbBaudRate.SetCurSel(0);
    g_cbLineMode.SetWindowText("7E1");
    EXPECT_FALSE(LatchLineSettingsAsShown(m_link));
    // 57600 is the rate latched by the last case, and it is kept through both refusals.
    EXPECT_EQ(m_link.baudRate, 57600u) << "a refused field changed the line";
    EXPECT_EQ(Messages(),
              (QStringList{"Baud rate: \"14400 bit/s\" is no entry of the list. Choose one from the list.",
                           "Transmission mode: \"7E1\" is no entry of the list. Choose one from the list."}));
}

}  // namespace
