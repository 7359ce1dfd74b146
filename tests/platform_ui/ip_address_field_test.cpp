#include "platform/ui/ip_address_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "platform/ui/template_builder.h"
#include "tests/support/typing.h"

namespace {

using platform::ui::IpAddressField;

TEST(IpAddressField, HoldsFourFieldsWithBlanksCountedApart) {
    IpAddressField field;
    std::uint32_t address = 1;
    EXPECT_EQ(field.GetAddress(address), 0);
    EXPECT_EQ(address, 0u);
    EXPECT_TRUE(field.IsBlank());
    EXPECT_EQ(field.Text(), "");  // blank, not 0.0.0.0

    field.SetAddress(0xC0A80132);
    EXPECT_EQ(field.Text(), "192.168.1.50");
    EXPECT_EQ(field.GetAddress(address), 4);
    EXPECT_EQ(address, 0xC0A80132u);

    field.Field(3)->clear();
    EXPECT_EQ(field.GetAddress(address), 3);
    EXPECT_EQ(address, 0xC0A80100u);
    EXPECT_EQ(field.Text(), "192.168.1.");
    field.Field(1)->clear();
    EXPECT_EQ(field.Text(), "192..1.");
}

// A text is taken whole or not at all: never clamped, never in part.
TEST(IpAddressField, TakesOnlyAWholeDottedAddress) {
    struct Case {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"10.1.2.3", "10.1.2.3"},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "0.0.0.0"},
        {"010.001.2.3", "10.1.2.3"},
        {"256.1.1.1", ""},
        {"10.1.1.300", ""},
        {"10.1", ""},
        {"10.1.1.1.1", ""},
        {"10.1.1.", ""},
        {" 10.1.1.1", ""},
        {"10.1.1.1\n", ""},
        {"a.b.c.d", ""},
        {"1000.1.1.1", ""},
        {"", ""},
    };
    IpAddressField field;
    for (const Case& c : cases) {
        field.SetAddress(0x01020304);
        field.SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(field.Text(), c.shown) << c.text;
    }
}

// A field between two others, in a window that has the keyboard.
class TypedAddress : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(after);
        testsupport::ShowActive(window);
    }

    // The keyboard comes to the field the way it does in a dialog: by Tab from the control before.
    void TabIn() {
        before->setFocus();
        testsupport::Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), field->Field(0));
    }

    QWidget window;
    QLineEdit* before = new QLineEdit;
    IpAddressField* field = new IpAddressField;
    QLineEdit* after = new QLineEdit;
};

// What is typed is what the field holds, typed the ways people type an address.
TEST_F(TypedAddress, HoldsExactlyWhatWasTyped) {
    struct Case {
        const char* old;  // "" for a blank field
        bool selectAll;   // Ctrl+A before typing
        const char* typed;
        const char* held;
    } const cases[] = {
        {"", false, "192.168.10.20", "192.168.10.20"},
        {"", false, "255.255.255.0", "255.255.255.0"},
        {"", false, "10.0.0.1", "10.0.0.1"},
        {"", false, "192168010020", "192.168.10.20"},  // the move after three digits alone
        {"", false, "1.22.133.4", "1.22.133.4"},
        {"10.20.30.40", false, "192.168.1.77", "192.168.1.77"},
        {"192.168.1.50", false, "10.0.0.1", "10.0.0.1"},
        {"10.20.30.40", true, "172.16.5.9", "172.16.5.9"},
        {"10.20.30.40", true, "1", "1..."},  // Select All, then typing, replaces the whole address
        {"", false, "..7", "7..."},          // a dot in an empty number does nothing
        {"", false, "12..3", "12.3.."},
        {"", false, "300", "30..."},  // the digit that passes 255 is refused, not turned into 255
        {"", false, "256.1.1.1", "25.1.1.1"},
        {"", false, "1.2.3.4.5", "1.2.3.45"},
    };
    for (const Case& c : cases) {
        field->SetText(QString::fromLatin1(c.old));
        TabIn();
        if (c.selectAll) testsupport::Press(QKeySequence::SelectAll);
        testsupport::Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(field->Text().toStdString(), c.held) << c.old << " + " << c.typed;
    }
}

TEST_F(TypedAddress, SaysWhyANumberAbove255IsRefused) {
    TabIn();
    testsupport::Type("10.300");
    EXPECT_EQ(field->Text().toStdString(), "10.30..");
    EXPECT_TRUE(QToolTip::text().contains("300")) << QToolTip::text().toStdString();
}

TEST_F(TypedAddress, BackspaceAndArrowsCrossTheNumbers) {
    TabIn();
    testsupport::Type("192.168.1.5");
    for (int i = 0; i < 3; ++i) testsupport::Press(Qt::Key_Backspace);
    EXPECT_EQ(field->Text().toStdString(), "192.16..");  // 5, then the 1 before the dot, then 8 of 168
    testsupport::Type("8.2.4");
    EXPECT_EQ(field->Text().toStdString(), "192.168.2.4");

    testsupport::Press(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) testsupport::Press(Qt::Key_Right);  // over 192 and its dot
    testsupport::Press(Qt::Key_Delete);
    EXPECT_EQ(field->Text().toStdString(), "192.68.2.4");
    testsupport::Press(Qt::Key_Left);
    testsupport::Press(Qt::Key_Backspace);
    EXPECT_EQ(field->Text().toStdString(), "19.68.2.4");
}

TEST_F(TypedAddress, IsOneTabStop) {
    TabIn();
    testsupport::Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    testsupport::Press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), field->Field(0));
    testsupport::Press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);

    TabIn();
    testsupport::Type("10.1");  // leaving from a later number leaves the field as well
    testsupport::Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    field->Field(2)->setFocus();
    testsupport::Press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(TypedAddress, CopiesAndPastesTheWholeAddress) {
    QClipboard* clipboard = QApplication::clipboard();
    struct Case {
        const char* pasted;
        const char* held;
    } const cases[] = {
        {"172.16.5.9", "172.16.5.9"}, {" 10.0.0.1\n", "10.0.0.1"},  // as copied from a terminal
        {"10.0.0.300", "1.2.3.4"},                                  // not an address: the field keeps what it had
        {"hello", "1.2.3.4"},         {"10.0.0", "1.2.3.4"},
    };
    for (const Case& c : cases) {
        field->SetText("1.2.3.4");
        TabIn();
        clipboard->setText(QString::fromLatin1(c.pasted));
        testsupport::Press(QKeySequence::Paste);
        EXPECT_EQ(field->Text().toStdString(), c.held) << c.pasted;
    }

    field->SetText("192.168.1.50");
    field->Field(2)->setFocus();
    testsupport::Press(QKeySequence::Copy);
    EXPECT_EQ(clipboard->text(), "192.168.1.50");
}

TEST(DialogUnits, FollowTheFontMetrics) {
    QFont font;
    font.setFamily("DejaVu Sans");
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    const QRect rect = platform::ui::DialogUnitsToPixels(font, 8, 16, 40, 8);
    EXPECT_EQ(rect.height(), metrics.height());
    EXPECT_EQ(rect.y(), 2 * metrics.height());
    EXPECT_EQ(rect.width(), 5 * rect.x());
    EXPECT_GT(rect.x(), 0);
}

}  // namespace
