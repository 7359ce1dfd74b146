/*
 * A widget of four frameless line edits, one per byte and joined by dot labels, whose keyboard and
 * mouse events all pass through eventFilter first. Key presses go to OnKey, which sends them on to
 * OnDigit, OnDot, OnBackspace, OnTab or OnMove; a handler that returns true swallows the key, and
 * false lets the edit take it. OnEdited runs after an edit has changed its own text and moves to
 * the next number after a third digit, setting m_movedOn. Select All sets m_wholeSelected, so the
 * next key works on all four edits. Copy, cut, paste and the context menu go through CopyWhole and
 * PasteWhole.
 */
#include "platform/ui/ip_address_field.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <cstring>
#include <optional>
#include <utility>

#include "text/ipv4.h"

namespace platform::ui {
namespace {

// Index of the fourth number; loops run from 0 to kLast inclusive.
constexpr int kLast = 3;
// Negative cursor values for MoveTo, so they cannot be mistaken for a real position: kAtEnd puts
// the cursor after the last digit, and kSelectAll selects the whole number.
constexpr int kAtEnd = -1;
constexpr int kSelectAll = -2;

// Four dotted numbers of 0 to 255; leading zeros are dropped, as the four numbers hold no zeros.
std::optional<std::array<uint, 4>> WholeAddress(const QString& text) {
    const std::optional<std::uint32_t> address = text::ParseIpv4(text.toStdString(), text::LeadingZeros::kDropped);
    if (!address) return std::nullopt;
    std::array<std::uint8_t, 4> octets{};  // network order: the first number first in memory
    std::memcpy(octets.data(), &*address, octets.size());
    return std::array<uint, 4>{octets[0], octets[1], octets[2], octets[3]};
}

}  // namespace

IpAddressField::IpAddressField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The keys are checked by hand before they reach a number; the validator only stops what does
    // not come as a key (a drop, an input method).
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    for (int i = 0; i <= kLast; ++i) {
        auto* field = new QLineEdit(this);
        field->setValidator(digits);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        // Every event of each edit reaches eventFilter before the edit sees it, which is how OnKey
        // can swallow a key.
        field->installEventFilter(this);
        // One Tab stop for the whole address: only the first number takes focus from Tab.
        if (i > 0) field->setFocusPolicy(Qt::ClickFocus);
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        // textEdited fires on user edits but not on setText, so SetText and SetAddress never
        // trigger the move to the next number.
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnEdited(i); });
        connect(field, &QWidget::customContextMenuRequested, this, [this, i](const QPoint& at) { ShowMenu(i, at); });
        m_fields[static_cast<std::size_t>(i)] = field;
        layout->addWidget(field, 1);
        if (i < kLast) layout->addWidget(new QLabel(QStringLiteral("."), this));
    }
    // Focus given to the whole widget, by Tab or by code, lands on the first number.
    setFocusProxy(m_fields[0]);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void IpAddressField::SetAccessibleName(const QString& name) {
    setAccessibleName(name);
    for (int i = 0; i <= kLast; ++i)
        Field(i)->setAccessibleName(QStringLiteral("%1, number %2 of 4").arg(name).arg(i + 1));
}

void IpAddressField::SetAddress(std::uint32_t address) {
    // The first number takes bits 24 to 31: 0xC0A80001 shows as 192, 168, 0 and 1.
    for (int i = 0; i <= kLast; ++i) Field(i)->setText(QString::number((address >> (24 - 8 * i)) & 0xff));
}

int IpAddressField::GetAddress(std::uint32_t& address) const {
    address = 0;
    int filled = 0;
    for (QLineEdit* field : m_fields) {
        // The shift comes before the blank check, so a blank number still takes its byte as 0:
        // "10", "", "0", "5" gives 0x0A000005 and returns 3.
        address <<= 8;
        if (field->text().isEmpty()) continue;
        address |= static_cast<std::uint32_t>(field->text().toUInt()) & 0xff;
        ++filled;
    }
    return filled;
}

void IpAddressField::ClearAddress() {
    for (QLineEdit* field : m_fields) field->clear();
}

// Blank means no number holds any text; a field holding "0" is not blank.
bool IpAddressField::IsBlank() const {
    std::uint32_t ignored = 0;
    return GetAddress(ignored) == 0;
}

QString IpAddressField::Text() const {
    if (IsBlank()) return QString();
    QStringList parts;
    for (QLineEdit* field : m_fields)
        parts << (field->text().isEmpty() ? QString() : QString::number(field->text().toUInt()));
    return parts.join(QLatin1Char('.'));
}

void IpAddressField::SetText(const QString& text) {
    const std::optional<std::array<uint, 4>> numbers = WholeAddress(text);
    // Anything but a whole address blanks the field: clamping or keeping part of it would show an
    // address nobody gave.
    for (int i = 0; i <= kLast; ++i)
        Field(i)->setText(numbers ? QString::number((*numbers)[static_cast<std::size_t>(i)]) : QString());
}

int IpAddressField::IndexOf(const QObject* watched) const {
    for (int i = 0; i <= kLast; ++i)
        if (watched == Field(i)) return i;
    // Any object that is not one of the four edits, including a null focus widget.
    return -1;
}

bool IpAddressField::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: return OnKey(index, *static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            // After a click, a dot typed next moves on again, even if the last key had caused an
            // automatic move.
            m_movedOn = false;
            DropWholeSelection();
            break;
        case QEvent::MouseButtonRelease:
            // The X selection, pasted with the middle button, is an address as much as Ctrl+V's is.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QApplication::clipboard()->supportsSelection()) {
                MoveTo(index, kAtEnd);
                PasteWhole(QApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool IpAddressField::OnKey(int index, const QKeyEvent& key) {
    // Read and cleared together, so only the key right after an automatic move can be swallowed as
    // a dot.
    const bool movedOn = std::exchange(m_movedOn, false);
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut)) {
        CopyWhole();
        if (key.matches(QKeySequence::Cut)) {
            ClearAddress();
            MoveTo(0, 0);
        }
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        PasteWhole(QApplication::clipboard()->text());
        return true;
    }
    if (key.matches(QKeySequence::SelectAll)) {
        SelectWhole();
        return true;
    }
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return OnTab(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));

    const QString text = key.text();
    // Digits with Ctrl are left to shortcuts.
    const bool digit = text.size() == 1 && text[0].isDigit() && !(key.modifiers() & Qt::ControlModifier);
    if (m_wholeSelected) {
        DropWholeSelection();
        // Other keys only drop the whole selection and then carry on as usual below.
        if (digit || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
            ClearAddress();
            MoveTo(0, 0);
            // The first number takes the digit, whichever number the key came to.
            if (digit && index == 0) return false;
            if (digit) Field(0)->insert(text);
            return true;
        }
    }
    if (digit) return OnDigit(index, text[0]);
    // A dot right after an automatic move is swallowed without calling OnDot: typing "192." leaves
    // the second number selected and empty.
    if (text == QStringLiteral(".")) return movedOn || OnDot(index);

    if (key.key() == Qt::Key_Backspace) return OnBackspace(index);
    return OnMove(index, key);
}

// Crosses to another number only at a number's edge and with nothing selected; Home and End with a
// modifier (Shift+Home to select) stay with the edit.
bool IpAddressField::OnMove(int index, const QKeyEvent& key) {
    QLineEdit* field = Field(index);
    const bool noSelection = !field->hasSelectedText();
    const bool atStart = noSelection && field->cursorPosition() == 0;
    const bool atEnd = noSelection && field->cursorPosition() == field->text().size();
    int to = -1;
    int cursor = 0;
    if (key.key() == Qt::Key_Left && atStart && index > 0) {
        to = index - 1;
        cursor = kAtEnd;
    } else if (key.key() == Qt::Key_Right && atEnd && index < kLast) {
        to = index + 1;
    } else if (key.key() == Qt::Key_Home && key.modifiers() == Qt::NoModifier) {
        to = 0;
    } else if (key.key() == Qt::Key_End && key.modifiers() == Qt::NoModifier) {
        to = kLast;
        cursor = kAtEnd;
    }
    if (to < 0) return false;  // within the number: the number moves its own cursor
    MoveTo(to, cursor);
    return true;
}

bool IpAddressField::OnDigit(int index, QChar digit) {
    QLineEdit* field = Field(index);
    // Builds the text the edit would hold after the key and checks that first: "25" plus "6" gives
    // "256", which is refused, and "123" plus "4" is too long and only beeps.
    QString number = field->text();
    if (field->hasSelectedText())
        number.replace(field->selectionStart(), field->selectedText().size(), digit);
    else
        number.insert(field->cursorPosition(), digit);
    if (number.size() > 3) {
        QApplication::beep();
        return true;
    }
    if (number.toUInt() > 255) {
        RefuseNumber(index, number);
        return true;
    }
    return false;  // the number takes the digit itself; OnEdited moves on after the third
}

bool IpAddressField::OnDot(int index) {
    // The dot is never typed: on an empty number, or in the last number, it does nothing.
    if (index < kLast && !Field(index)->text().isEmpty()) MoveTo(index + 1, kSelectAll);
    return true;
}

bool IpAddressField::OnBackspace(int index) {
    QLineEdit* field = Field(index);
    if (index == 0 || field->hasSelectedText() || field->cursorPosition() > 0) return false;
    // The dots are not characters: Backspace at the start of a number erases the previous number's
    // last digit, as it would in one line of text.
    MoveTo(index - 1, kAtEnd);
    Field(index - 1)->backspace();
    return true;
}

// Walks the focus chain from the last number forward, or from the first number backward, skipping
// this widget's own children and widgets that cannot take Tab focus. Reaching the first or last
// number again means the chain wrapped around; the key then goes on to Qt's own handling.
bool IpAddressField::OnTab(bool forward) {
    DropWholeSelection();
    QWidget* next = forward ? Field(kLast)->nextInFocusChain() : Field(0)->previousInFocusChain();
    while (next != nullptr && next != Field(0) && next != Field(kLast)) {
        const bool ours = isAncestorOf(next);
        if (!ours && next->window() == window() && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
            next->isVisible()) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    }
    return false;
}

void IpAddressField::OnEdited(int index) {
    QLineEdit* field = Field(index);
    // Only with the cursor after the third digit, so editing inside "123" does not jump away.
    if (index < kLast && field->text().size() == 3 && field->cursorPosition() == 3) {
        MoveTo(index + 1, kSelectAll);
        m_movedOn = true;
    }
}

void IpAddressField::MoveTo(int index, int cursor) {
    QLineEdit* field = Field(index);
    field->setFocus(Qt::OtherFocusReason);
    if (cursor == kSelectAll)
        field->selectAll();
    else
        field->setCursorPosition(cursor == kAtEnd ? static_cast<int>(field->text().size()) : cursor);
}

void IpAddressField::SelectWhole() {
    for (QLineEdit* field : m_fields) field->selectAll();
    m_wholeSelected = true;
}

void IpAddressField::DropWholeSelection() {
    // The focused number keeps its own selection; the others lose theirs.
    if (!std::exchange(m_wholeSelected, false)) return;
    for (QLineEdit* field : m_fields)
        if (!field->hasFocus()) field->deselect();
}

void IpAddressField::CopyWhole() const { QApplication::clipboard()->setText(Text()); }

void IpAddressField::PasteWhole(const QString& text) {
    const QString trimmed = text.trimmed();
    // The number with focus, or the first number when focus is elsewhere.
    const int index = std::max(0, IndexOf(QApplication::focusWidget()));
    if (WholeAddress(trimmed)) {
        SetText(trimmed);
        MoveTo(kLast, kAtEnd);
        return;
    }
    // A single number goes into the number at the cursor, by the rules of typing it.
    bool number = !trimmed.isEmpty() && trimmed.size() <= 3;
    for (QChar c : trimmed) number = number && c.isDigit();
    if (!number) {
        QApplication::beep();
        return;
    }
    if (trimmed.toUInt() > 255) {
        RefuseNumber(index, trimmed);
        return;
    }
    QLineEdit* field = Field(index);
    field->selectAll();
    field->insert(trimmed);
    // Moves on after a three-digit number, as typing it would.
    OnEdited(index);
}

void IpAddressField::RefuseNumber(int index, const QString& number) {
    QApplication::beep();
    QLineEdit* field = Field(index);
    // The tooltip appears just below the number it refers to.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
                       tr("%1 is not a number of an address: each number is 0 to 255.").arg(number), field);
}

// Replaces each edit's own menu so copy and paste act on the whole address; exec blocks until the
// menu closes.
void IpAddressField::ShowMenu(int index, const QPoint& at) {
    QMenu menu(this);
    menu.addAction(tr("Copy address"), this, &IpAddressField::CopyWhole);
    menu.addAction(tr("Paste address"), this, [this] { PasteWhole(QApplication::clipboard()->text()); });
    menu.addAction(tr("Clear"), this, [this] {
        ClearAddress();
        MoveTo(0, 0);
    });
    menu.exec(Field(index)->mapToGlobal(at));
}

}  // namespace platform::ui
