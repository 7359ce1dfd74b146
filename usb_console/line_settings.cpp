#include "usb_console/line_settings.h"

#include <cstddef>

#include "settings/value_tables.h"
#include "usb_console/link.h"

namespace {

template <typename Table>
const typename Table::value_type* At(const Table& table, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(position)];
}

}  // namespace

void UsbLatchLineSettings(int baudPosition, int modePosition) {
    if (const auto* rate = At(settings::kBaudRates, baudPosition)) g_usbLink.baudRate = rate->rate;
    if (const auto* mode = At(settings::kLineModes, modePosition)) {
        g_usbLink.wordLength = mode->wordLength;
        g_usbLink.stopBits = mode->stopBits;
        g_usbLink.parity = mode->parity;
    }
}
