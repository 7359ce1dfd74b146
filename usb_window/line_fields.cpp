/*
 * Turns what the Baud rate and Transmission mode fields show into list positions and latches them
 * into the link. The rate is checked before the mode, and the first field that matches no entry
 * stops the latch, so the link's line settings change only when both fields match.
 */
#include "usb_window/line_fields.h"

#include <optional>

#include "platform/ui/seams.h"
#include "settings/value_tables.h"
#include "usb_console/line_settings.h"
#include "usb_window/window_controls.h"

namespace {

// The list position of the entry the field shows; nothing, with the user told, when it shows none.
template <typename Table>
std::optional<int> ShownPosition(const platform::ui::CComboBox& field, const Table& table, const char* label) {
    const QString shown = field.GetWindowText();
    // Blanks around the text are dropped before the match, so a typed entry with a trailing space
    // still matches; the message quotes the field as shown.
    const QByteArray text = shown.trimmed().toUtf8();
    if (auto position = settings::PositionOfAnyCase(
            table, &Table::value_type::text, std::string_view(text.constData(), static_cast<std::size_t>(text.size()))))
        return position;
    platform::ui::MessageBox(QStringLiteral("%1: \"%2\" is no entry of the list. Choose one from the list.")
                                 .arg(QString::fromUtf8(label), shown));
    return std::nullopt;
}

}  // namespace

bool LatchLineSettingsAsShown(usbconsole::UsbLink& link) {
    const std::optional<int> rate = ShownPosition(g_cbBaudRate, settings::kBaudRates, "Baud rate");
    if (!rate) return false;
    const std::optional<int> mode = ShownPosition(g_cbLineMode, settings::kLineModes, "Transmission mode");
    if (!mode) return false;
    usbconsole::UsbLatchLineSettings(link, *rate, *mode);
    return true;
}
