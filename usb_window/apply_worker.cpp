#include "dialogs/progress.h"
#include "usb_window/settings_workers.h"
#include "usb_window/shown_in_window.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_events.h"

void ApplyWorker(usbconsole::UsbLink& link) {
    usbconsole::ApplySettings(link, WindowEvents(), ShownInWindow());
    // Locked for as long as the converter stays connected: a lost link has been closed by now.
    EnableConnectionFields(!usbconsole::UsbIsOpen(link));
    // Before the panel ends, so that the window sees every change once it goes on.
    ShowWindowControls(true);
    g_dlgProgress.Finish();
}
