// Every window as a screen reader and a keyboard user meet it: each control of each template
// named, Tab walking the controls in reading order with a visible focus, mnemonics that do not
// clash, and greyed texts that can still be read.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/control_names.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/ip_address_field.h"
#include "platform/ui/legible_palette.h"
#include "platform/ui/template_builder.h"
#include "resources/menu_template.h"
#include "resources/templates.h"

namespace {

using namespace platform::ui;
using resources::DialogTemplate;

std::vector<const DialogTemplate*> EveryTemplate() {
    std::vector<const DialogTemplate*> all;
    for (const auto table : {resources::LanDialogTemplates(), resources::UsbDialogTemplates()})
        for (const DialogTemplate& dialog : table) all.push_back(&dialog);
    return all;
}

std::string Described(const QAccessibleInterface& control) {
    return "role " + std::to_string(control.role()) + " \"" + control.text(QAccessible::Name).toStdString() + "\"";
}

// A drop-down list on Linux takes its shown text as its name; its label is linked to it instead.
bool Named(QAccessibleInterface& control) {
    if (!control.text(QAccessible::Name).trimmed().isEmpty() && control.role() != QAccessible::ComboBox) return true;
    for (const auto& [label, relation] : control.relations(QAccessible::Label))
        if (!label->text(QAccessible::Name).trimmed().isEmpty()) return true;
    return false;
}

// Every accessible object a control consists of; a list's entries name themselves.
void Walk(QAccessibleInterface& control, std::vector<QAccessibleInterface*>& found) {
    found.push_back(&control);
    if (control.role() == QAccessible::ListItem) return;
    for (int i = 0; i < control.childCount(); ++i)
        if (QAccessibleInterface* child = control.child(i)) Walk(*child, found);
}

class TemplateWindow {
public:
    explicit TemplateWindow(const DialogTemplate& dialog)
        : m_dialog(dialog), m_built(BuildControls(dialog, m_window)) {}

    QWidget& Window() { return m_window; }
    const BuiltDialog& Built() const { return m_built; }
    QWidget* Control(int id) const { return m_built.byId.at(id); }

    // The controls Tab reaches, as the dialog lists them for Tab.
    std::vector<QWidget*> TabStops() const {
        std::vector<QWidget*> stops;
        for (QWidget* control : m_built.tabOrder)
            if ((control->focusPolicy() & Qt::TabFocus) && !control->isHidden())
                stops.push_back(control);
            else if (auto* address = qobject_cast<IpAddressField*>(control))
                stops.push_back(address);
        return stops;
    }

private:
    const DialogTemplate& m_dialog;
    QWidget m_window;
    BuiltDialog m_built;
};

TEST(ControlNames, ALabelIsSpokenWithoutItsMnemonicAndColon) {
    const std::map<std::string, QString> cases = {
        {"&Open Web Interface", "Open Web Interface"}, {"List of Converters:", "List of Converters"},
        {"Re&boot Converter", "Reboot Converter"},     {"R&&D: ", "R&D"},
        {"Default Gateway", "Default Gateway"},
    };
    for (const auto& [label, spoken] : cases) EXPECT_EQ(SpokenLabel(label), spoken) << label;
}

TEST(ControlNames, EveryControlOfEveryTemplateHasAName) {
    for (const DialogTemplate* dialog : EveryTemplate()) {
        TemplateWindow window(*dialog);
        for (const BuiltControl& control : window.Built().controls) {
            std::vector<QAccessibleInterface*> parts;
            Walk(*QAccessible::queryAccessibleInterface(control.widget), parts);
            for (QAccessibleInterface* part : parts)
                EXPECT_TRUE(Named(*part)) << "template " << dialog->id << ", control " << control.control->id << ": "
                                          << Described(*part) << " has no name";
        }
        EXPECT_FALSE(dialog->caption.empty() && dialog->accessibleName.empty()) << "template " << dialog->id;
    }
}

// Names where a sighted user finds them: the label beside, the label above, the title on a
// group's border, or the template's own word where no label is.
TEST(ControlNames, NamesComeFromTheLabelASightedUserReads) {
    struct Case {
        int dialog, control;
        QString name;
    };
    const Case cases[] = {
        {102, 1021, "List of Converters"},
        {138, 1022, "IP Address"},
        {138, 1023, "Subnet Mask"},
        {138, 1024, "Default Gateway"},
        {138, 1027, "Password"},
        {139, 1034, "Password"},
        {141, 1047, "Baud rate"},
        {141, 1046, "Transmission mode"},
        {141, 1052, "Login"},
        {141, 1051, "Password"},
        {141, 1065, "Serial port profile"},
        {141, 1109, "Subnet mask"},
        {141, 1025, "DHCP"},
        {141, 1115, "Speed"},
        {149, 1077, "Answer of the converter"},
        {151, 1084, "Time elapsed"},
    };
    for (const Case& c : cases) {
        TemplateWindow window(*resources::FindDialogTemplate(c.dialog));
        QWidget* control = window.Control(c.control);
        EXPECT_EQ(control->accessibleName(), c.name) << c.dialog << "/" << c.control;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(combo->lineEdit()->accessibleName(), c.name) << c.dialog << "/" << c.control;
            const auto labels = QAccessible::queryAccessibleInterface(combo)->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1) << c.dialog << "/" << c.control;
            EXPECT_EQ(labels.front().first->text(QAccessible::Name), c.name);
        }
    }
    // The group of the manual settings is titled by the radio button on its border.
    TemplateWindow setIp(*resources::FindDialogTemplate(138));
    for (const BuiltControl& control : setIp.Built().controls)
        if (control.control->kind == resources::ControlKind::GroupBox) {
            EXPECT_EQ(control.widget->accessibleName(), "Manually configure network settings");
        }
}

TEST(ControlNames, AnAddressIsOneControlWhoseNumbersAreNamedByTheirPlace) {
    TemplateWindow window(*resources::FindDialogTemplate(138));
    auto* mask = qobject_cast<IpAddressField*>(window.Control(1023));
    EXPECT_EQ(mask->accessibleName(), "Subnet Mask");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mask->Field(i)->accessibleName(), QStringLiteral("Subnet Mask, number %1 of 4").arg(i + 1));
}

// A password box reads as stars and gives its text to no reader.
TEST(ControlNames, APasswordBoxGivesNoTextToAReader) {
    TemplateWindow window(*resources::FindDialogTemplate(139));
    auto* password = qobject_cast<QLineEdit*>(window.Control(1034));
    password->setText(QStringLiteral("s3cret"));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(password);
    EXPECT_EQ(box->text(QAccessible::Name), "Password");
    EXPECT_EQ(box->text(QAccessible::Value), "******");
    EXPECT_TRUE(box->state().passwordEdit);
    ASSERT_NE(box->textInterface(), nullptr);
    EXPECT_EQ(box->textInterface()->text(0, 6), "");
    int start = 0;
    int end = 0;
    EXPECT_EQ(box->textInterface()->textAtOffset(2, QAccessible::LineBoundary, &start, &end), "");
}

// Tab reaches every control once, in the order the eye reads the window, and always leaves the
// control it is in; each control shows that it has the focus.
TEST(KeyboardUse, TabWalksEveryWindowInReadingOrderWithAVisibleFocus) {
    ShowFocusClearly();  // as every dialog does when it opens
    for (const DialogTemplate* dialog : EveryTemplate()) {
        TemplateWindow window(*dialog);
        window.Window().show();
        window.Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.Window()));
        const std::vector<QWidget*> stops = window.TabStops();
        if (stops.empty()) continue;
        // The converter list always holds a row: "Searching...", converters, or that none was found.
        for (const BuiltControl& control : window.Built().controls)
            if (auto* list = qobject_cast<QTreeWidget*>(control.widget)) {
                list->setColumnCount(1);
                list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Searching...")}));
            }
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        std::vector<QImage> unfocused;
        for (QWidget* stop : stops) unfocused.push_back(stop->grab().toImage());
        // Tab itself brings the first control the focus, so that the window shows focus as it
        // does to someone who works by keyboard.
        stops.back()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (std::size_t i = 0; i <= stops.size(); ++i) {
            QWidget* expected = stops[i % stops.size()];
            QWidget* focused = QApplication::focusWidget();
            ASSERT_TRUE(focused == expected || expected->isAncestorOf(focused))
                << "template " << dialog->id << ": Tab " << i << " reached " << focused->accessibleName().toStdString()
                << " instead of " << expected->accessibleName().toStdString();
            if (i < stops.size()) {
                EXPECT_NE(expected->grab().toImage(), unfocused[i])
                    << "template " << dialog->id << ": no visible focus on "
                    << Described(*QAccessible::queryAccessibleInterface(expected));
            }
            QTest::keyClick(focused, Qt::Key_Tab);
        }
    }
}

// Alt and a letter leads to one control only, in each window and in each menu.
TEST(KeyboardUse, NoTwoControlsOfAWindowShareAMnemonic) {
    const auto mnemonic = [](std::string_view text) -> char {
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            ++i;
        }
        return 0;
    };
    for (const DialogTemplate* dialog : EveryTemplate()) {
        std::set<char> taken;
        for (const resources::ControlTemplate& control : dialog->controls)
            if (const char letter = mnemonic(control.text); letter != 0) {
                EXPECT_TRUE(taken.insert(letter).second) << "template " << dialog->id << ": &" << letter << " twice";
            }
    }
    for (const int id : {153}) {
        const resources::MenuTemplate* menu = resources::FindMenuTemplate(id);
        ASSERT_NE(menu, nullptr);
        std::set<char> bar;
        for (const resources::PopupTemplate& popup : menu->popups) {
            EXPECT_NE(mnemonic(popup.text), 0) << popup.text;
            EXPECT_TRUE(bar.insert(mnemonic(popup.text)).second) << popup.text;
            std::set<char> items;
            for (const resources::MenuItemTemplate& item : popup.items) {
                EXPECT_NE(mnemonic(item.text), 0) << item.text;
                EXPECT_TRUE(items.insert(mnemonic(item.text)).second) << item.text;
            }
        }
    }
}

TEST(Legibility, ContrastIsMeasuredAsWcagDoes) {
    struct Case {
        QColor first, second;
        double ratio;
    };
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},  // the lightest grey that passes on white
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.01) << c.first.name().toStdString();
}

// Disabled texts of the palette the program uses, on every background they are drawn on.
TEST(Legibility, GreyedTextsReachTheContrastOfReadableText) {
    const struct {
        QPalette::ColorRole text, background;
    } pairs[] = {{QPalette::Text, QPalette::Base},
                 {QPalette::WindowText, QPalette::Window},
                 {QPalette::ButtonText, QPalette::Button}};
    // A dark desktop theme as many users pick one, greyed texts half way to the background.
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    for (const QPalette::ColorRole text : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        dark.setColor(QPalette::Active, text, Qt::white);
        dark.setColor(QPalette::Disabled, text, QColor(0x66, 0x66, 0x66));
    }
    for (const QPalette& start : {QApplication::style()->standardPalette(), dark}) {
        EXPECT_LT(ContrastRatio(start.color(QPalette::Disabled, QPalette::Text), start.color(QPalette::Base)),
                  kLegibleContrast);  // what the theme gives
        const QPalette palette = WithLegibleDisabledText(start);
        for (const auto& pair : pairs)
            for (const QPalette::ColorGroup background : {QPalette::Disabled, QPalette::Active})
                EXPECT_GE(ContrastRatio(palette.color(QPalette::Disabled, pair.text),
                                        palette.color(background, pair.background)),
                          kLegibleContrast)
                    << "role " << pair.text;
        // Still told apart from enabled text.
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Text), palette.color(QPalette::Active, QPalette::Text));
    }
}

}  // namespace
