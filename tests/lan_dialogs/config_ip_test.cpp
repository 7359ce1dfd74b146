/*
 * Tests for the dialog that sets a converter's IP settings: how it opens from a device record, and
 * what Apply sends or refuses. Each test builds an AddpDevice record from a
 * sim::ModuleDescription, points the dialog's m_pDevice at it, and drives the controls inside
 * RunModal. When the dialog would stay open, the test ends it with Cancel itself. The
 * LanDialogTest cases start a simulated converter and then check three things: the requests it
 * received, its stored description, and the message box texts the fixture collects in `boxes`.
 */
#include "lan_dialogs/config_ip.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "platform/ui/ip_address_field.h"
#include "tests/lan_dialogs/lan_dialog_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/text_fit.h"

namespace landialogs {
namespace {

using platform::ui::IpAddressField;
using testsupport::RunModal;

// Item<T> looks up each control by one of these IDs, so each must be the ID the dialog gives that
// control.
constexpr int kIpAddress = 1022;
constexpr int kSubnetMask = 1023;
constexpr int kGateway = 1024;
constexpr int kPassword = 1027;
constexpr int kName = 1028;
constexpr int kMac = 1029;
constexpr int kDhcpRadio = 1037;
constexpr int kManualRadio = 1038;

// The three address fields as the user reads them, IP address first.
QStringList Addresses(const CConfigIP& dialog) {
    // The order matters: the tests compare this list against literals written as address, mask,
    // gateway.
    return {Item<IpAddressField>(dialog, kIpAddress)->Text(), Item<IpAddressField>(dialog, kSubnetMask)->Text(),
            Item<IpAddressField>(dialog, kGateway)->Text()};
}

void TypePassword(const CConfigIP& dialog, const char* password) {
    // The text is set directly rather than typed, so no key events go through the field.
    Item<QLineEdit>(dialog, kPassword)->setText(QString::fromUtf8(password));
}

// Clicking OK is what runs the dialog's apply path; a refusal leaves the dialog open.
void Apply(const CConfigIP& dialog) { Item<QPushButton>(dialog, platform::ui::kIdOk)->click(); }

using ConfigIPOpening = DialogTest;

TEST_F(ConfigIPOpening, TheRecordsDhcpFlagChoosesTheModeAndTheFieldsShowItsAddresses) {
    struct Case {
        std::uint8_t dhcpEnabled;
        bool dhcpMode;
    };
    // Only the value 1 means DHCP; a reply without the field leaves the record's 0.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << "dhcpEnabled " << int(c.dhcpEnabled));
        AddpDevice record = RecordOf(Converter());
        record.dhcpEnabled = c.dhcpEnabled;
        CConfigIP dialog;
        // The dialog reads the record through this pointer, so the record is declared before the
        // dialog and outlives it.
        dialog.m_pDevice = &record;
        RunModal(dialog, [&] {
            EXPECT_EQ(Item<QRadioButton>(dialog, kDhcpRadio)->isChecked(), c.dhcpMode);
            EXPECT_EQ(Item<QRadioButton>(dialog, kManualRadio)->isChecked(), !c.dhcpMode);
            // In DHCP mode the three address fields are disabled but still show the record's
            // addresses.
            for (const int field : {kIpAddress, kSubnetMask, kGateway})
                EXPECT_EQ(Item<IpAddressField>(dialog, field)->isEnabled(), !c.dhcpMode) << "field " << field;
            EXPECT_EQ(Addresses(dialog), (QStringList{"10.77.1.50", "255.255.255.0", "10.77.1.254"}));
            // Ending with Cancel closes the dialog without applying anything.
            dialog.EndDialog(platform::ui::kIdCancel);
        });
    }
}

TEST_F(ConfigIPOpening, ShowsTheModelAsTheUserKnowsItAndTheMacInLowerCase) {
    struct Case {
        const char* modelName;
        const char* shown;
    };
    // Only the exact name is renamed: the same name with a trailing space is shown unchanged.
    for (const Case c : {Case{"Digi Connect ME", "TQ7 Converter"}, Case{"Digi Connect ME ", "Digi Connect ME "},
                         Case{"Other Module", "Other Module"}}) {
        SCOPED_TRACE(c.modelName);
        sim::ModuleDescription module = Converter();
        module.modelName = c.modelName;
        AddpDevice record = RecordOf(module);
        CConfigIP dialog;
        dialog.m_pDevice = &record;
        RunModal(dialog, [&] {
            EXPECT_EQ(Item<QLabel>(dialog, kName)->text(), c.shown);
            EXPECT_EQ(Item<QLabel>(dialog, kMac)->text(), "0a:1b:2c:3d:4e:5f");
            testsupport::ExpectTextsFit(*dialog.Window());
            dialog.EndDialog(platform::ui::kIdCancel);
        });
        // The row's record keeps the shown name, for every later dialog and the list alike.
        EXPECT_STREQ(record.modelName, c.shown);
    }
}

using ConfigIPApply = LanDialogTest;

TEST_F(ConfigIPApply, DhcpModeSendsOnlyDhcpOnWhateverTheFieldsHoldAndClosesSilently) {
    StartConverter(Converter());
    AddpDevice record = RecordOf(Converter());
    record.dhcpEnabled = 1;
    CConfigIP dialog;
    dialog.m_pDevice = &record;
    const int result = RunModal(dialog, [&] {
        // Disabled fields can still be changed by the program; what they hold must not go out.
        Item<IpAddressField>(dialog, kIpAddress)->SetText("1.2.3.4");
        TypePassword(dialog, "dbps");
        Apply(dialog);
    });
    EXPECT_EQ(result, platform::ui::kIdOk);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    // In DHCP mode exactly one request goes out, and it carries the flag and the password.
    EXPECT_EQ(requests[0].type, 7);
    EXPECT_EQ(requests[0].dhcpFlag, 1);
    EXPECT_EQ(requests[0].password, "dbps");
    EXPECT_TRUE(simulator->Description(0).dhcpEnabled);
    EXPECT_EQ(simulator->Description(0).ipAddress, Ip("10.77.1.50"));
}

TEST_F(ConfigIPApply, ManualModeSendsTheTypedAddressesWithABlankGatewayAsZero) {
    StartConverter(Converter());
    AddpDevice record = RecordOf(Converter());
    CConfigIP dialog;
    dialog.m_pDevice = &record;
    const int result = RunModal(dialog, [&] {
        Item<IpAddressField>(dialog, kIpAddress)->SetText("10.77.2.9");
        Item<IpAddressField>(dialog, kSubnetMask)->SetText("255.255.0.0");
        // A blank gateway is accepted and goes out as 0, whereas a blank address or mask is
        // refused in the next test.
        Item<IpAddressField>(dialog, kGateway)->ClearAddress();
        TypePassword(dialog, "dbps");
        Apply(dialog);
    });
    EXPECT_EQ(result, platform::ui::kIdOk);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 3);
    EXPECT_EQ(requests[0].target, Converter().mac);
    EXPECT_EQ(requests[0].ipAddress, Ip("10.77.2.9"));
    EXPECT_EQ(requests[0].subnetMask, Ip("255.255.0.0"));
    EXPECT_EQ(requests[0].gateway, 0u);
    EXPECT_EQ(simulator->Description(0).ipAddress, Ip("10.77.2.9"));
}

// A partly blank address would go out with its blank numbers as 0, and a wholly blank address or
// mask as 0.0.0.0: each is refused, naming the field.
TEST_F(ConfigIPApply, APartlyBlankAddressIsRefusedNamingItsFieldAndNothingIsSent) {
    struct Case {
        int field;
        const char* text;
        const char* box;
    } const cases[] = {
        {kIpAddress, "10.77.2.", "IP Address: \"10.77.2.\" is not a whole address."},
        {kSubnetMask, "255..255.0", "Subnet Mask: \"255..255.0\" is not a whole address."},
        {kGateway, ".1..", "Default Gateway: \".1..\" is not a whole address."},
        {kIpAddress, "...", "IP Address: blank, but with fixed settings the converter has no other address to use."},
        {kSubnetMask, "...", "Subnet Mask: blank, but with fixed settings the converter has no other address to use."},
    };
    StartConverter(Converter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        AddpDevice record = RecordOf(Converter());
        CConfigIP dialog;
        dialog.m_pDevice = &record;
        const int result = RunModal(dialog, [&] {
            auto* field = Item<IpAddressField>(dialog, c.field);
            // A whole address is set first, and then each of the four parts is overwritten. For
            // example, "10.77.2." splits into "10", "77", "2", "", which leaves the last part
            // blank.
            field->SetText("10.1.2.3");
            const QStringList numbers = QString::fromLatin1(c.text).split('.');
            // Every case text has exactly three dots, so split always yields the four entries this
            // loop indexes.
            for (int i = 0; i < 4; ++i) field->Field(i)->setText(numbers[i]);
            TypePassword(dialog, "dbps");
            Apply(dialog);
            // This is checked inside the modal run, while the refused dialog is still open, before
            // the test cancels it.
            EXPECT_TRUE(dialog.Window()->isVisible()) << "the dialog closed";
            dialog.EndDialog(platform::ui::kIdCancel);
        });
        // Cancel comes from the test's own EndDialog, because the refused Apply never closed the
        // dialog.
        EXPECT_EQ(result, platform::ui::kIdCancel);
        ASSERT_EQ(boxes.size(), 1);
        // Only the start is compared, so the box may go on with more text after the part that
        // names the field.
        EXPECT_TRUE(boxes[0].startsWith(QString::fromLatin1(c.box))) << boxes[0].toStdString();
        EXPECT_TRUE(simulator->Received().empty()) << "a request went out";
    }
}

// The same rule as every other road: a value the converter could not work with never goes out.
TEST_F(ConfigIPApply, ValuesTheConverterCannotWorkWithAreRefusedNamingTheValueAndNothingIsSent) {
    struct Case {
        const char* address;
        const char* mask;
        const char* gateway;
        const char* box;
    } const cases[] = {
        {"10.77.2.9", "255.0.255.0", "10.77.2.1", "255.0.255.0 is no subnet mask."},
        {"0.0.0.0", "255.255.255.0", "", "The IP address 0.0.0.0 is no host address"},
        {"255.255.255.255", "255.255.255.0", "", "The IP address 255.255.255.255 is no host address"},
        {"10.77.2.0", "255.255.255.0", "", "The IP address 10.77.2.0 is the address of the subnet 10.77.2.0/24"},
        {"10.77.2.9", "255.255.255.0", "10.77.3.1", "The gateway 10.77.3.1 is outside the subnet 10.77.2.0/24."},
    };
    StartConverter(Converter());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        boxes.clear();
        AddpDevice record = RecordOf(Converter());
        CConfigIP dialog;
        dialog.m_pDevice = &record;
        RunModal(dialog, [&] {
            Item<IpAddressField>(dialog, kIpAddress)->SetText(c.address);
            Item<IpAddressField>(dialog, kSubnetMask)->SetText(c.mask);
            // An empty gateway in the table means the field is cleared rather than set.
            if (*c.gateway == '\0')
                Item<IpAddressField>(dialog, kGateway)->ClearAddress();
            else
                Item<IpAddressField>(dialog, kGateway)->SetText(c.gateway);
            TypePassword(dialog, "dbps");
            Apply(dialog);
            EXPECT_TRUE(dialog.Window()->isVisible()) << "the dialog closed";
            dialog.EndDialog(platform::ui::kIdCancel);
        });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QString::fromLatin1(c.box))) << boxes[0].toStdString();
        EXPECT_TRUE(simulator->Received().empty()) << "a request went out";
    }
}

// An address this computer or another listed converter holds is given only when the user says so.
TEST_F(ConfigIPApply, AnAddressInUseIsGivenOnlyWhenTheUserSaysYes) {
    StartConverter(Converter());
    for (const int answer : {platform::ui::kIdNo, platform::ui::kIdYes}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        // This handler replaces the fixture's: it records each box's text and answers with the
        // case's button.
        platform::ui::SetMessageBoxHandler([&](const QString& text, const QString&) {
            boxes << text;
            return answer;
        });
        AddpDevice record = RecordOf(Converter());
        CConfigIP dialog;
        dialog.m_pDevice = &record;
        // The gateway's entry ("this computer") raises no box, since only one box is expected and
        // it names the IP address's holder.
        dialog.m_addressesInUse = {{Ip("10.77.2.9"), "00:40:9d:00:00:77"}, {Ip("10.77.2.1"), "this computer"}};
        const int result = RunModal(dialog, [&] {
            Item<IpAddressField>(dialog, kIpAddress)->SetText("10.77.2.9");
            Item<IpAddressField>(dialog, kSubnetMask)->SetText("255.255.255.0");
            Item<IpAddressField>(dialog, kGateway)->SetText("10.77.2.1");  // a gateway may well be this computer
            TypePassword(dialog, "dbps");
            Apply(dialog);
            // After Yes the dialog closes itself with OK; only after No does the test still have
            // to end it.
            if (answer == platform::ui::kIdNo) {
                EXPECT_TRUE(dialog.Window()->isVisible()) << "the dialog closed";
                dialog.EndDialog(platform::ui::kIdCancel);
            }
        });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith("10.77.2.9 is already the address of 00:40:9d:00:00:77."))
            << boxes[0].toStdString();
        EXPECT_EQ(result, answer == platform::ui::kIdYes ? platform::ui::kIdOk : platform::ui::kIdCancel);
        EXPECT_EQ(Requests().size(), answer == platform::ui::kIdYes ? 1u : 0u);
    }
}

// This makes a refusal with result flag 1 and error code 0, carrying the given text as its
// message.
sim::ModuleDescription RefusingWithoutACode(const char* text) {
    sim::ModuleDescription module = Converter();
    module.outcomeMode = sim::OutcomeMode::Forced;
    module.forcedOutcome = {.resultFlag = 1, .errorCode = 0, .message = text};
    return module;
}

TEST_F(ConfigIPApply, AFailureKeepsTheDialogOpenWithWhatTheUserTyped) {
    struct Case {
        const char* what;
        sim::ModuleDescription module;
        sim::Faults faults;
        QString box;
    };
    const Case cases[] = {
        {"wrong password",
         Converter(),
         {},
         "An Error occured while setting the converter.\nError Number: 1\nError Message: Invalid password\n"},
        // The engine gives -1 and keeps "Operation Successful": silence must not read as success.
        {"no answer", Converter(), {.silent = true}, "The converter did not answer."},
        // Error code 0 with the result flag set is a refusal all the same; its text comes in
        // single bytes, as the converter sends them (0xE9 is "é").
        {"refused without an error code",
         RefusingWithoutACode("Occup\xe9"),
         {},
         QString::fromUtf8("The converter refused the request.\nOccup\u00e9")},
        {"refused without code or text", RefusingWithoutACode(""), {}, "The converter refused the request."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The silent case runs the platform's time at a hundredth, so the wait for a reply that
        // never comes ends sooner.
        platform::SetTimeScale(c.faults.silent ? 0.01 : 1.0);
        StartConverter(c.module, c.faults);
        boxes.clear();
        // The record comes from the case's own module, the same module the converter was started
        // with.
        AddpDevice record = RecordOf(c.module);
        CConfigIP dialog;
        dialog.m_pDevice = &record;
        const int result = RunModal(dialog, [&] {
            Item<IpAddressField>(dialog, kIpAddress)->SetText("10.77.1.9");
            TypePassword(dialog, "nope");
            Apply(dialog);
            EXPECT_TRUE(dialog.Window()->isVisible());
            // A failure leaves both the typed address and the typed password in place for another
            // try.
            EXPECT_EQ(Item<IpAddressField>(dialog, kIpAddress)->Text(), "10.77.1.9");
            EXPECT_EQ(Item<QLineEdit>(dialog, kPassword)->text(), "nope");
            dialog.EndDialog(platform::ui::kIdCancel);
        });
        EXPECT_EQ(result, platform::ui::kIdCancel);
        EXPECT_EQ(boxes, QStringList{c.box});
        // Captions are collected across cases, so they are cleared here to let each case see only
        // its own box's caption.
        EXPECT_EQ(captions, QStringList{"TQ7Config"});
        captions.clear();
        EXPECT_EQ(simulator->Description(0).ipAddress, Ip("10.77.1.50"));
    }
}

// The converter's words reach the real message box as they are: markup from any host on the LAN
// is shown as text, never rendered.
TEST_F(ConfigIPApply, TheConvertersTextIsShownAsPlainText) {
    WithRealDeadline();
    StartConverter(RefusingWithoutACode("<h1>x</h1>"));
    // Clearing the handler lets the dialog show a real QMessageBox, which the timer below
    // inspects.
    platform::ui::SetMessageBoxHandler({});
    AddpDevice record = RecordOf(Converter());
    CConfigIP dialog;
    dialog.m_pDevice = &record;
    std::optional<Qt::TextFormat> format;
    QString shown;
    QTimer whenTheBoxShows;
    // With an interval of 0 the timer fires on every pass of the event loop until a message box is
    // the active modal widget. It then stops, reads the box's format and text, and presses Return
    // to close it.
    whenTheBoxShows.setInterval(0);
    QObject::connect(&whenTheBoxShows, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        whenTheBoxShows.stop();
        format = box->textFormat();
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    RunModal(dialog, [&] {
        // Apply does not return while the box is open, so the timer has to be started before Apply
        // is clicked.
        whenTheBoxShows.start();
        Apply(dialog);
        dialog.EndDialog(platform::ui::kIdCancel);
    });
    EXPECT_EQ(shown, "The converter refused the request.\n<h1>x</h1>");
    // If no box ever appeared, format stays empty and this comparison fails.
    EXPECT_EQ(format, Qt::PlainText);
}

// Clicking a radio button puts the record's addresses back into the fields. It also restores the
// password last taken in by Apply, which is empty until Apply has run once.
TEST_F(ConfigIPApply, ARadioClickPutsBackTheRecordsAddressesAndTheLastAppliedPassword) {
    StartConverter(Converter());
    AddpDevice record = RecordOf(Converter());
    CConfigIP dialog;
    dialog.m_pDevice = &record;
    RunModal(dialog, [&] {
        Item<IpAddressField>(dialog, kGateway)->SetText("9.9.9.9");
        TypePassword(dialog, "typed");
        Item<QRadioButton>(dialog, kManualRadio)->click();
        EXPECT_EQ(Addresses(dialog), (QStringList{"10.77.1.50", "255.255.255.0", "10.77.1.254"}));
        EXPECT_EQ(Item<QLineEdit>(dialog, kPassword)->text(), "") << "nothing was applied yet";

        TypePassword(dialog, "nope");
        // The refused Apply still takes in "nope" as the password, so the next radio click
        // restores "nope" instead of "typed again".
        Apply(dialog);  // refused: the password is now the one last taken in
        TypePassword(dialog, "typed again");
        Item<QRadioButton>(dialog, kDhcpRadio)->click();
        EXPECT_EQ(Item<QLineEdit>(dialog, kPassword)->text(), "nope");
        EXPECT_FALSE(Item<IpAddressField>(dialog, kIpAddress)->isEnabled());
        dialog.EndDialog(platform::ui::kIdCancel);
    });
}

}  // namespace
}  // namespace landialogs
