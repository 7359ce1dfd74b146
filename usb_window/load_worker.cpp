#include "dialogs/progress.h"
#include "usb_window/settings_workers.h"
#include "usb_window/shown_in_window.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_events.h"

void LoadWorker(usbconsole::UsbLink& link) {
    // Locked for as long as the converter stays connected.
    if (usbconsole::LoadSettings(link, WindowEvents(), WindowSettingsSink())) EnableConnectionFields(false);
    ShowWindowControls(true);
    g_dlgProgress.Finish();
}
