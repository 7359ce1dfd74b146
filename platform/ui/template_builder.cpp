/*
 * Turns a dialog template into child widgets of a window. Widgets are created in tab order so that
 * Qt's focus chain follows it, then placed in template order at their dialog-unit positions
 * converted to pixels by the dialog font. Radio buttons are grouped by group-start marks, and
 * group boxes are lowered beneath their contents. Labels whose text needs more height push the
 * controls below them down and make the window taller. A resizable client can then give its extra
 * room to its report lists through an event filter.
 */
#include "platform/ui/template_builder.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/ui/combo_box_widget.h"
#include "platform/ui/control_names.h"
#include "platform/ui/hidden_text.h"
#include "platform/ui/ip_address_field.h"

namespace platform::ui {
namespace {

using resources::ControlKind;
using resources::ControlTemplate;

// Every widget is parented to the window, which owns it. A kind outside the switch gets a plain,
// empty QWidget, so every template entry still has a widget to place.
QWidget* MakeWidget(const ControlTemplate& control, QWidget& window) {
    const QString text = QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
    switch (control.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(text, &window);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, &window);
            button->setAutoDefault(false);  // Enter is routed by the dialog itself
            button->setDefault(control.kind == ControlKind::DefaultButton);
            return button;
        }
        case ControlKind::RadioButton: return new QRadioButton(text, &window);
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, &window);
            // Sent to the bottom of the stacking order so that controls inside its frame stay
            // clickable.
            group->lower();
            return group;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(&window);
            if (control.style & resources::kPassword) {
                edit->setEchoMode(QLineEdit::Password);
                KeepHiddenTextOffTheBus();
            }
            edit->setFrame((control.style & resources::kBorder) != 0);
            return edit;
        }
        case ControlKind::ComboBox: return new ComboBoxWidget(true, (control.style & resources::kSorted) != 0, &window);
        case ControlKind::ListBox: {
            auto* list = new QListWidget(&window);
            list->setSortingEnabled((control.style & resources::kSorted) != 0);
            return list;
        }
        case ControlKind::ReportList: {
            auto* list = new QTreeWidget(&window);
            list->setRootIsDecorated(false);
            list->setUniformRowHeights(true);
            list->setAllColumnsShowFocus(true);
            list->setSelectionMode((control.style & resources::kSingleSelection)
                                       ? QAbstractItemView::SingleSelection
                                       : QAbstractItemView::ExtendedSelection);
            // Starts with no columns, which the list's owner adds. The last column does not
            // stretch, so column widths stay as they were set.
            list->setColumnCount(0);
            list->header()->setStretchLastSection(false);
            return list;
        }
        case ControlKind::IpAddress: return new IpAddressField(&window);
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(&window);
            bar->setTextVisible(false);
            bar->setRange(0, 100);
            bar->setValue(0);
            return bar;
        }
    }
    return new QWidget(&window);
}

// The template's own order, or the one it names for Tab with the others after it.
std::vector<const ControlTemplate*> TabOrder(const resources::DialogTemplate& dialog) {
    std::vector<const ControlTemplate*> order;
    // Listed ids come first, in list order, and the remaining controls follow in template order.
    // For example, controls with ids 1, 2 and 3 and a tabOrder of {3} give the order 3, 1, 2; a
    // listed id that matches no control adds nothing.
    for (const int id : dialog.tabOrder)
        for (const ControlTemplate& control : dialog.controls)
            if (control.id == id) order.push_back(&control);
    for (const ControlTemplate& control : dialog.controls)
        if (std::find(order.begin(), order.end(), &control) == order.end()) order.push_back(&control);
    return order;
}

// A text the template's box is too low for would be cut off at the bottom: its label grows to what
// the text needs at its width, and what lies below it moves down with it. Returns how much lower
// the dialog's content reaches.
int GrowLabelsToTheirText(const BuiltDialog& built) {
    int grown = 0;
    for (const BuiltControl& control : built.controls) {
        auto* label = qobject_cast<QLabel*>(control.widget);
        if (label == nullptr || label->text().isEmpty()) continue;
        // This gives a usable height because every label made here wraps its words. The label
        // keeps its template width and only grows in height.
        const int needed = label->heightForWidth(label->width());
        const int more = needed - label->height();
        if (more <= 0) continue;
        const int oldBottom = label->geometry().bottom();
        label->resize(label->width(), needed);
        // Only controls whose top lies below the label's old bottom move, so controls beside the
        // label stay where they are.
        for (const BuiltControl& other : built.controls)
            if (other.widget != label && other.widget->y() > oldBottom)
                other.widget->move(other.widget->pos() + QPoint(0, more));
        grown += more;
    }
    return grown;
}

// Gives the room a client gains over its template's size to its report lists.
class RoomForLists : public QObject {
public:
    RoomForLists(QWidget& client, std::vector<QWidget*> lists)
        : QObject(&client), m_client(client), m_base(client.size()) {
        for (QWidget* list : lists) m_lists.push_back({list, list->geometry()});
    }

    // Each resize lays out every list from its remembered template rectangle plus what the client
    // has gained since construction, so repeated resizes do not accumulate. A negative gain counts
    // as zero. Returning false lets the client handle the resize as well.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_client && event->type() == QEvent::Resize) {
            const QSize gained = m_client.size() - m_base;
            for (const auto& [list, place] : m_lists)
                list->setGeometry(QRect(place.topLeft(), place.size() + gained.expandedTo(QSize(0, 0))));
        }
        return false;
    }

private:
    QWidget& m_client;
    QSize m_base;
    std::vector<std::pair<QWidget*, QRect>> m_lists;
};

}  // namespace

QFont DialogFont(const resources::DialogTemplate& dialog) {
    QFont font;
    font.setFamilies({QString::fromUtf8(dialog.fontName.data(), static_cast<qsizetype>(dialog.fontName.size())),
                      QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(dialog.fontPoints);
    return font;
}

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width of one letter, rounded to the nearest pixel. For example, with 390 pixels
    // for the 52 letters, 390/26 = 15 and (15+1)/2 = 8, so x = 40 units becomes 40*8/4 = 80
    // pixels.
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    // Integer division truncates each value. For example, y = 8 units with a 16-pixel font height
    // gives 16 pixels.
    return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
}

BuiltDialog BuildControls(const resources::DialogTemplate& dialog, QWidget& window) {
    BuiltDialog built;
    const QFont font = DialogFont(dialog);
    window.setFont(font);
    // Qt's focus chain is the order in which the widgets are made.
    std::map<const ControlTemplate*, QWidget*> made;
    for (const ControlTemplate* control : TabOrder(dialog)) {
        QWidget* widget = MakeWidget(*control, window);
        made.emplace(control, widget);
        built.tabOrder.push_back(widget);
    }
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = made.at(&control);
        QRect place = DialogUnitsToPixels(font, control.x, control.y, control.width, control.height);
        // A drop-down list's height in the template includes its open list.
        if (control.kind == ControlKind::ComboBox) place.setHeight(widget->sizeHint().height());
        widget->setGeometry(place);
        if (control.style & resources::kHidden) widget->setVisible(false);
        // Radio buttons exclude each other within their group only.
        if (control.kind == ControlKind::RadioButton) {
            // A new group starts at the first radio button and at any radio button with a
            // group-start mark. A non-radio control with that mark ends the current group, so the
            // next radio button starts a fresh one.
            if (radios == nullptr || (control.style & resources::kGroupStart)) radios = new QButtonGroup(&window);
            radios->addButton(static_cast<QRadioButton*>(widget));
        } else if (control.style & resources::kGroupStart) {
            radios = nullptr;
        }
        if (control.kind == ControlKind::DefaultButton) built.defaultButtonId = control.id;
        // Negative ids stay out of the lookup. When controls share an id, byId keeps the first
        // widget, because emplace ignores later ones.
        if (control.id >= 0) built.byId.emplace(control.id, widget);
        built.controls.push_back({&control, widget});
    }
    for (const BuiltControl& control : built.controls)
        if (control.control->kind == ControlKind::GroupBox) control.widget->lower();
    NameControls(dialog, built);
    const QRect size = DialogUnitsToPixels(font, 0, 0, dialog.width, dialog.height);
    // The fixed size is the template size plus the total growth of the labels;
    // LetReportListsTakeTheRoom lifts the maximum for resizable clients.
    window.setFixedSize(size.size() + QSize(0, GrowLabelsToTheirText(built)));
    return built;
}

void LetReportListsTakeTheRoom(const BuiltDialog& built, QWidget& client) {
    std::vector<QWidget*> lists;
    for (const BuiltControl& control : built.controls)
        if (control.control->kind == ControlKind::ReportList) lists.push_back(control.widget);
    // The built size becomes the client's minimum, so the lists never shrink below their template
    // size.
    client.setMinimumSize(client.size());
    client.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    client.installEventFilter(new RoomForLists(client, std::move(lists)));
}

}  // namespace platform::ui
