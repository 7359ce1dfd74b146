#pragma once
// The Baud rate and Transmission mode fields as the line the next Connect opens.

#include "usb_console/link.h"

// Takes what the two fields show into the link's line settings: for each, the entry of its list
// whose text the field shows, in any case, whether picked or typed. False, with the user told
// which field shows what, when a field shows no entry of its list; the settings are then as they
// were. User-interface thread.
bool LatchLineSettingsAsShown(usbconsole::UsbLink& link);
