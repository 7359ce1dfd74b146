#pragma once
// The window's Device list: the attached converters by their entry texts, and opening the one
// the user chose.

#include <QString>

#include "usb_console/link.h"

// Rebuilds the Device list from the converters `link` finds attached, sorted, the first entry
// selected, and latches the line settings into the link. No device is opened. A converter gets Connect enabled and
// Disconnect disabled; none gives the one entry "No device connected", Connect and Disconnect disabled and
// errorState 1. The connection fields end enabled. When the driver could not give its device
// list, the connection error is shown and errorState is 1. Any thread; the window's lists must be
// filled first.
void UsbEnumerate(usbconsole::UsbLink& link);

// While nothing is connected, the Device list follows converters being plugged in and unplugged:
// when the converters attached are no longer the ones listed, the list is rebuilt as UsbEnumerate
// rebuilds it, but the entry chosen stays chosen while it is there. Nothing changes, and nothing
// is shown, when the driver cannot give its list: the next look may. Any thread.
void UsbFollowPlugging(usbconsole::UsbLink& link);

// Opens the converter of the last enumeration listed under `entry` (see UsbOpenConverter).
bool UsbOpenSelected(usbconsole::UsbLink& link, const QString& entry);
