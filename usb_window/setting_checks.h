#pragma once
// Before the window's settings are applied to the converter or saved to a file: each list must
// have an entry selected and each address field must be blank or whole, or what is sent or
// written would not be what the window shows.

#include "usb_console/shown_settings.h"

// True when the settings can go as they stand to `use`. Otherwise the first field that cannot is
// named, with what it shows, in a message box, and the answer is false. UI thread.
bool SettingsMeanWhatTheyShow(usbconsole::ShownUse use);
