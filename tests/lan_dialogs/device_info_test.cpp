/*
 * Checks the text the device information dialog puts in its details label for a discovery record.
 * The label has one line per field, and its DHCP line depends on whether the reply carried that
 * field. The converter's byte strings are decoded as Latin-1, and a Reachable or Conflict line
 * appears only for a converter that cannot be reached or that clashes. Each test builds a record
 * with the fixture's RecordOf; DetailsOf then opens the dialog modally, reads the label and leaves
 * with Escape.
 */
#include "lan_dialogs/device_info.h"

#include <QLabel>
#include <QTest>

#include "tests/lan_dialogs/lan_dialog_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/text_fit.h"

namespace landialogs {
namespace {

using testsupport::RunModal;

// Control id of the label whose text DetailsOf reads.
constexpr int kDetails = 1040;

using DeviceInfoDialog = DialogTest;

// The details text the dialog shows for the record.
QString DetailsOf(AddpDevice& record, const QString& conflict = {}) {
    // The dialog holds only a pointer to the record, so the record must outlive the modal run, as
    // the caller's local does here.
    CDeviceInfo dialog;
    dialog.m_pDevice = &record;
    dialog.m_strConflict = conflict;
    QString details;
    const int result = RunModal(dialog, [&] {
        // Read inside the callback, while the dialog is still running; the Escape below is what
        // ends it.
        details = Item<QLabel>(dialog, kDetails)->text();
        testsupport::ExpectTextsFit(*dialog.Window());
        QTest::keyClick(dialog.Window(), Qt::Key_Escape);
    });
    // Escape must end the dialog with kIdCancel; the details are returned whatever the result, so
    // a failure here is reported alongside the caller's text comparison.
    EXPECT_EQ(result, platform::ui::kIdCancel) << "Esc cancels";
    return details;
}

TEST_F(DeviceInfoDialog, ShowsTheNineLinesOfTheRecordAndTheInterface) {
    sim::ModuleDescription module = Converter();
    module.firmware = "82000856_F";
    AddpDevice record = RecordOf(module);
    record.dnsAddress = module.dnsAddress;
    std::strcpy(record.firmware, "82000856_F");
    record.realPortPort = 771;
    record.present |= AddpPresentDnsAddress | AddpPresentFirmware | AddpPresentRealPortPort;
    EXPECT_EQ(DetailsOf(record),
              "Name: TQ7 Converter\n"
              "MAC Address: 0a:1b:2c:3d:4e:5f\n"
              "IP Address: 10.77.1.50\n"
              "Subnet Mask: 255.255.255.0\n"
              "Gateway Address: 10.77.1.254\n"
              "DNS Address: 10.77.1.253\n"
              "DHCP Mode: Disabled\n"
              "Firmware Revision: 82000856_F\n"
              "RealPort Port: 771\n"
              "Interface: eth0 10.77.1.1/24\n");
    EXPECT_STREQ(record.modelName, "TQ7 Converter");
}

TEST_F(DeviceInfoDialog, DhcpLineSaysWhatTheReplyCarried) {
    struct Case {
        bool carried;
        std::uint8_t value;
        const char* line;
    };
    // Only the value 1 reads as Enabled, and 2 shows Disabled like 0. With the present bit cleared
    // the line says N/A even though the value is 1.
    for (const Case c : {Case{true, 1, "DHCP Mode: Enabled\n"}, Case{true, 0, "DHCP Mode: Disabled\n"},
                         Case{true, 2, "DHCP Mode: Disabled\n"}, Case{false, 1, "DHCP Mode: N/A\n"}}) {
        SCOPED_TRACE(c.line);
        AddpDevice record = RecordOf(Converter());
        record.dhcpEnabled = c.value;
        if (!c.carried) record.present &= ~AddpPresentDhcpEnabled;
        EXPECT_TRUE(DetailsOf(record).contains(c.line));
    }
}

// The converter's texts are single bytes, as it sent them: 0xE9 is "é".
TEST_F(DeviceInfoDialog, ShowsTheConvertersTextsAsLatin1) {
    AddpDevice record = RecordOf(Converter());
    // Raw single bytes above 0x7f are not valid UTF-8 on their own. The expectations below require
    // them to come out as the code points of the same value, U+00E9 and U+00B7.
    std::strcpy(record.modelName, "Passerelle \xe9t\xe9");
    std::strcpy(record.firmware, "r\xe9v 2\xb7");
    const QString details = DetailsOf(record);
    EXPECT_TRUE(details.startsWith(QString::fromUtf8("Name: Passerelle \u00e9t\u00e9\n"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QString::fromUtf8("Firmware Revision: r\u00e9v 2\u00b7\n"))) << details.toStdString();
}

TEST_F(DeviceInfoDialog, FieldsTheReplyLackedShowAsTheZeroedRecordHoldsThem) {
    AddpDevice record{};
    record.present = AddpPresentMac;
    std::strcpy(record.modelName, "Other Module");
    EXPECT_EQ(DetailsOf(record),
              "Name: Other Module\n"
              "MAC Address: 00:00:00:00:00:00\n"
              "IP Address: 0.0.0.0\n"
              "Subnet Mask: 0.0.0.0\n"
              "Gateway Address: 0.0.0.0\n"
              "DNS Address: 0.0.0.0\n"
              "DHCP Mode: N/A\n"
              "Firmware Revision: \n"
              "RealPort Port: 0\n"
              "Interface:  0.0.0.0/0\n"
              "Reachable: no. It has no IP address (0.0.0.0).\n");
}

// A converter the list marks: why nothing reaches it where it is, and the clash the list found.
TEST_F(DeviceInfoDialog, SaysWhyAConverterCannotBeReachedAndWhatItClashesWith) {
    AddpDevice record = RecordOf(Converter());
    record.ipAddress = *sim::ParseIpv4("10.20.30.40");
    const QString details = DetailsOf(record, "10.20.30.40 is also the address of 0a:1b:2c:3d:4e:60.");
    EXPECT_TRUE(
        details.endsWith("RealPort Port: 0\n"
                         "Interface: eth0 10.77.1.1/24\n"
                         "Reachable: no. 10.20.30.40 is outside the subnet 10.77.1.0/24 of eth0, which heard "
                         "it: nothing sent to it gets there.\n"
                         "Conflict: 10.20.30.40 is also the address of 0a:1b:2c:3d:4e:60.\n"))
        << details.toStdString();
}

}  // namespace
}  // namespace landialogs
