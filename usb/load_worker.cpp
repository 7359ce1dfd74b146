#include "usb/settings_workers.h"

#include "dialogs/progress.h"
#include "usb/shown_in_window.h"
#include "usb/window_controls.h"
#include "usb/window_events.h"
#include "usb_console/link.h"

void LoadWorker() {
    LoadSettings(WindowEvents(), WindowSettingsSink());
    // Locked for as long as the converter stays connected.
    if (g_usbLink.errorState != kLinkFailed) EnableConnectionFields(false);
    ShowWindowControls(true);
    g_dlgProgress.Finish();
}
