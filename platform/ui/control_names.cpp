#include "platform/ui/control_names.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "platform/ui/ip_address_field.h"

namespace platform::ui {
namespace {

using resources::ControlKind;
using resources::ControlTemplate;

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool NamesItself(const ControlTemplate& control) {
    switch (control.kind) {
        case ControlKind::Static:
        case ControlKind::PushButton:
        case ControlKind::DefaultButton:
        case ControlKind::RadioButton: return true;
        case ControlKind::GroupBox: return !control.text.empty();
        default: return false;
    }
}

// A drop-down list's height in its template includes its open list; closed, it is one line.
int ShownHeight(const ControlTemplate& control) {
    constexpr int kOneLine = 14;
    return control.kind == ControlKind::ComboBox ? std::min(control.height, kOneLine) : control.height;
}

bool OverlapsVertically(const ControlTemplate& a, const ControlTemplate& b) {
    return a.y < b.y + ShownHeight(b) && b.y < a.y + ShownHeight(a);
}

bool OverlapsHorizontally(const ControlTemplate& a, const ControlTemplate& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width;
}

// The label on the control's left on the same line, the nearest one; else the nearest label
// above it; else, for an untitled group box, the control that sits on its top border.
const ControlTemplate* LabelOf(const resources::DialogTemplate& dialog, const ControlTemplate& control) {
    const ControlTemplate* beside = nullptr;
    const ControlTemplate* above = nullptr;
    for (const ControlTemplate& other : dialog.controls) {
        if (&other == &control) continue;
        if (control.kind == ControlKind::GroupBox) {
            if (other.y == control.y && OverlapsHorizontally(other, control) && NamesItself(other)) return &other;
            continue;
        }
        if (other.kind != ControlKind::Static || other.text.empty()) continue;
        // A label may touch its control by a unit.
        if (other.x + other.width <= control.x + 1 && OverlapsVertically(other, control)) {
            if (beside == nullptr || other.x > beside->x) beside = &other;
        } else if (other.y + other.height <= control.y && OverlapsHorizontally(other, control)) {
            if (above == nullptr || other.y > above->y) above = &other;
        }
    }
    return beside != nullptr ? beside : above;
}

void GiveName(QWidget& widget, const QString& name) {
    if (auto* address = qobject_cast<IpAddressField*>(&widget)) return address->SetAccessibleName(name);
    widget.setAccessibleName(name);
    // The text part of an editable drop-down list and its list are controls of their own to a
    // screen reader.
    if (const auto* combo = qobject_cast<QComboBox*>(&widget)) {
        if (combo->lineEdit() != nullptr) combo->lineEdit()->setAccessibleName(name);
        combo->view()->setAccessibleName(name);
    }
}

}  // namespace

QString SpokenLabel(std::string_view text) {
    const QString label = Utf8(text);
    QString spoken;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // "&&" stands for one ampersand; a lone one marks the next letter as the mnemonic.
        if (label[i] != u'&') {
            spoken += label[i];
        } else if (i + 1 < label.size() && label[i + 1] == u'&') {
            spoken += u'&';
            ++i;
        }
    }
    spoken = spoken.trimmed();
    while (spoken.endsWith(u':')) spoken = spoken.chopped(1).trimmed();
    return spoken;
}

QString LabelledName(const resources::DialogTemplate& dialog, const ControlTemplate& control) {
    if (!control.accessibleName.empty()) return Utf8(control.accessibleName);
    if (NamesItself(control)) return {};
    const ControlTemplate* label = LabelOf(dialog, control);
    return label != nullptr ? SpokenLabel(label->text) : QString();
}

void NameControls(const resources::DialogTemplate& dialog, const BuiltDialog& built) {
    for (const BuiltControl& control : built.controls) {
        const QString name = LabelledName(dialog, *control.control);
        if (!name.isEmpty()) GiveName(*control.widget, name);
        // The label points at its control too: a screen reader on Linux reads a drop-down list's
        // name from that link, and its shown text as the name.
        if (name.isEmpty() || !control.control->accessibleName.empty()) continue;
        for (const BuiltControl& label : built.controls)
            if (label.control == LabelOf(dialog, *control.control))
                if (auto* text = qobject_cast<QLabel*>(label.widget)) text->setBuddy(control.widget);
    }
}

}  // namespace platform::ui
