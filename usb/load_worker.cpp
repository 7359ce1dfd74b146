#include "dialogs/progress.h"
#include "usb/settings_workers.h"
#include "usb/shown_in_window.h"
#include "usb/window_controls.h"
#include "usb/window_events.h"

void LoadWorker(usbconsole::UsbLink& link) {
    // Locked for as long as the converter stays connected.
    if (usbconsole::LoadSettings(link, WindowEvents(), WindowSettingsSink())) EnableConnectionFields(false);
    ShowWindowControls(true);
    g_dlgProgress.Finish();
}
