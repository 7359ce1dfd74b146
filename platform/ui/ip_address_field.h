#pragma once
// An IPv4 address typed in four numbers of 0 to 255, each of which may be blank. It types like the
// address control people know: three digits move on to the next number, a dot moves on unless the
// move already happened, the whole field is one Tab stop, and copy and paste take the whole address.

#include <QLineEdit>
#include <QWidget>
#include <array>
#include <cstdint>

class QKeyEvent;

namespace platform::ui {

class IpAddressField : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressField(QWidget* parent = nullptr);

    // The first field is the most significant byte.
    void SetAddress(std::uint32_t address);
    // The number of fields that are not blank; blank fields count as 0 in `address`.
    int GetAddress(std::uint32_t& address) const;
    void ClearAddress();
    bool IsBlank() const;

    // Dotted text; "" when every field is blank, and a blank field of a partly filled address
    // stays empty between its dots ("10.1..").
    QString Text() const;
    // Takes four dotted numbers of 0 to 255; any other text, "" included, blanks every field.
    void SetText(const QString& text);

    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

    // Names the address as one control, and each number by its place in it.
    void SetAccessibleName(const QString& name);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool OnKey(int index, const QKeyEvent& key);
    bool OnDigit(int index, QChar digit);
    bool OnDot(int index);
    bool OnBackspace(int index);
    bool OnMove(int index, const QKeyEvent& key);
    bool OnTab(bool forward);
    void OnEdited(int index);
    void MoveTo(int index, int cursor);
    void SelectWhole();
    void DropWholeSelection();
    void CopyWhole() const;
    void PasteWhole(const QString& text);
    void RefuseNumber(int index, const QString& number);
    void ShowMenu(int index, const QPoint& at);
    int IndexOf(const QObject* watched) const;

    std::array<QLineEdit*, 4> m_fields{};
    // Set by the move after a third digit, so that the dot typed next does not move again.
    bool m_movedOn = false;
    // Set by Select All: the next key acts on the whole address, not on one number.
    bool m_wholeSelected = false;
};

}  // namespace platform::ui
