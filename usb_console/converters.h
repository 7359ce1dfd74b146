#pragma once
// Finding the attached converters and opening the one chosen. A converter goes by its entry text:
// the driver's description of it, ", COM " and its COM port number in decimal, all taken from the
// driver's device list. Only the chosen converter is ever opened: opening a serial device moves
// its modem lines, which resets what hangs on them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "usb_console/events.h"
#include "usb_console/link.h"

namespace usbconsole {

struct ConverterEntry {
    std::string text;  // the entry text, UTF-8 as the driver describes the device
    std::int32_t comPort = -1;
    std::uint32_t deviceId = 0;
    std::string serialNumber;  // empty when the device has none
};

// Rebuilds the driver's device list into `link` (deviceNodes, deviceCount, lastStatus) and
// gives the converters in it (vendor 0x0403, product 0x6009), in the driver's order. No device is
// opened. Empty when there is none or the driver could not give its list (lastStatus says which).
std::vector<ConverterEntry> UsbFindConverters(UsbLink& link);

// The converters of the link's last search, as it found them; nothing is asked of the driver.
std::vector<ConverterEntry> UsbListedConverters(const UsbLink& link);

// Opens, on `link`, the converter of its last search whose entry text equals `entry`, byte for
// byte, and gives it the link's line settings; it stays open even when they fail, with their
// result in lastStatus. A device the link still holds is closed first, and no other device is
// opened. Returns false when no converter matched or it would not open: the connection error has
// then been told once, errorState is 1 and the link is not open. Blocks only on the driver.
bool UsbOpenConverter(UsbLink& link, ConsoleEvents& events, std::string_view entry);

}  // namespace usbconsole
