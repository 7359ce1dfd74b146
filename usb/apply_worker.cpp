#include "dialogs/progress.h"
#include "usb/settings_workers.h"
#include "usb/shown_in_window.h"
#include "usb/window_controls.h"
#include "usb/window_events.h"

void ApplyWorker(UsbLink& link) {
    ApplySettings(link, WindowEvents(), ShownInWindow());
    EnableConnectionFields(true);
    // Before the panel ends, so that the window sees every change once it goes on.
    ShowWindowControls(true);
    g_dlgProgress.Finish();
}
