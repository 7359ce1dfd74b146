#pragma once
// The two workers that move the window's settings to and from the converter over the logged-in
// console. The window runs each behind the modal progress panel (one at a time, so the link has
// one user); each hands its control changes to the user-interface thread, shows its messages
// from its own thread and ends g_dlgProgress last. Their outcome is the link's errorState.

#include "usb_console/link.h"

// Reads the converter's settings into the window (LoadSettings) and, unless the link was lost,
// locks the connection fields for as long as the converter stays connected. Thread procedure;
// blocks a few seconds.
void LoadWorker(usbconsole::UsbLink& link);

// Writes the window's settings with "set" commands (ApplySettings) and opens the connection
// fields again. Thread procedure; about a second a command.
void ApplyWorker(usbconsole::UsbLink& link);
