/*
 * Looks up the chosen baud-rate and line-mode entries by their list positions and copies them into
 * the link.
 */
#include "usb_console/line_settings.h"

#include <cstddef>

#include "settings/value_tables.h"

namespace usbconsole {

namespace {

template <typename Table>
const typename Table::value_type* At(const Table& table, int position) {
    // A negative position, as from a list with nothing selected, is turned away before the
    // unsigned cast could make it a huge index.
    if (position < 0 || static_cast<std::size_t>(position) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(position)];
}

}  // namespace

void UsbLatchLineSettings(UsbLink& link, int baudPosition, int modePosition) {
    if (const auto* rate = At(settings::kBaudRates, baudPosition)) link.baudRate = rate->rate;
    if (const auto* mode = At(settings::kLineModes, modePosition)) {
        link.wordLength = mode->wordLength;
        link.stopBits = mode->stopBits;
        link.parity = mode->parity;
    }
}

}  // namespace usbconsole
