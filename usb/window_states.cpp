/*
 * Sets the window's buttons and fields for each stage of a connection. The disconnected state
 * builds on the ready-to-connect one, and the logged-out state builds on the disconnected one,
 * each adding its own changes.
 */
#include "usb/window_states.h"

#include "usb/window_controls.h"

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
    SetStatusText(kStringDisconnected);
    ShowReadyToConnect();
}

void ShowLoggedOut() {
    ShowDisconnected();
    EnableConfigurationControls(false);
    EnableFileMenu(false);
}

void ShowConnected() {
    SetStatusText(kStringConnected);
    EnableConfigurationControls(true);
    EnableFileMenu(true);
}
