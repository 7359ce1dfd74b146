#pragma once
// The Configuration via USB window as a client of the console exchanges: what they tell goes into
// its controls, message boxes and exchange log.

#include "usb_console/events.h"

// The window's one client object. Any thread: every change is carried out on the user-interface
// thread while the caller waits.
usbconsole::ConsoleEvents& WindowEvents();
