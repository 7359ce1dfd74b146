#pragma once
// The window's six setting controls as the Qt-free picture of the settings, both ways.

#include "usb_console/settings_exchanges.h"
#include "usb_console/shown_settings.h"

// What the controls show now. Any thread.
usbconsole::ShownSettings ShownInWindow();

// Puts `shown` into the controls; a DHCP entry selected also says whether the address fields can
// be edited. Any thread.
void ShowInWindow(const usbconsole::ShownSettings& shown);

// Puts the settings read from the converter into the controls as they come in. Any thread.
usbconsole::SettingsSink& WindowSettingsSink();
