#pragma once
// The worker behind the window's Connect: opens the chosen converter and logs in to its console.

#include "usb_console/link.h"

// Opens the converter the Device list shows, purges the link and logs in with the login and
// password committed by Connect (LogInAsCommitted), then ends the progress panel. Thread procedure;
// blocks up to about fifteen seconds.
void ConnectWorker(usbconsole::UsbLink& link);

// The console part of it: ConsoleConnect with the committed login and password, sent as UTF-8.
void LogInAsCommitted(usbconsole::UsbLink& link);
