#pragma once
// The line speed and framing the next open of the link uses, named by positions in the baud-rate
// and transmission-mode lists.

#include "usb_console/link.h"

namespace usbconsole {

// Takes the entries at `baudPosition` of settings::kBaudRates and `modePosition` of
// settings::kLineModes into the link's line settings. A position outside its list (nothing
// selected) leaves the settings it controls as they were.
void UsbLatchLineSettings(UsbLink& link, int baudPosition, int modePosition);

}  // namespace usbconsole
