#include "usb_window/window_states.h"

#include "usb_window/shown_in_window.h"
#include "usb_window/window_controls.h"

void ShowLoggingIn() {
    EnableConnectionFields(false);
    g_btnDisconnect.EnableWindow(true);
    g_btnConnect.EnableWindow(false);
    g_btnRefresh.EnableWindow(false);
}

void ShowReadyToConnect() {
    g_btnDisconnect.EnableWindow(false);
    g_btnConnect.EnableWindow(true);
    g_btnRefresh.EnableWindow(true);
    EnableConnectionFields(true);
}

void ShowDisconnected() {
    SetStatusText(usbconsole::kStringDisconnected);
    ShowReadyToConnect();
}

void ShowLoggedOut() {
    ShowDisconnected();
    EnableConfigurationControls(false);
    EnableFileMenu(false);
}

// What an earlier converter showed is not this one's: each setting waits for a reply to give it.
void ShowConnected() {
    ShowInWindow(usbconsole::UnreadShownSettings());
    SetStatusText(usbconsole::kStringConnected);
    EnableConfigurationControls(true);
    EnableFileMenu(true);
}
