/*
 * Does Connect's work on a worker thread. It opens the converter named in the Device list, purges
 * the link and logs in, and finishes the progress panel on every path. errorState is reset first
 * and then left by each step; a failed open skips the purge and the login.
 */
#include "usb_window/connect_worker.h"

#include <QByteArray>
#include <string_view>

#include "dialogs/progress.h"
#include "platform/ui/seams.h"
#include "platform/ui/table_text.h"
#include "usb_console/exchanges.h"
#include "usb_window/device_list.h"
#include "usb_window/exchange_log.h"
#include "usb_window/setting_fields.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_events.h"
#include "usb_window/window_states.h"

namespace {

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// False, with the user told why, when there is nothing to log in to.
bool OpenChosenConverter(usbconsole::UsbLink& link) {
    const QString noDevice = platform::ui::TableText(usbconsole::kStringNoDevice);
    // The single "No device connected" entry is what Rebuild leaves when no converter was found,
    // so choosing it fails the link without opening anything.
    if (g_cbDevice.GetCount() == 1 && g_cbDevice.GetWindowText() == noDevice) {
        platform::ui::MessageBox(noDevice);
        link.errorState = usbconsole::kLinkFailed;
        return false;
    }
    ClearExchangeLog();
    UsbOpenSelected(link, g_cbDevice.GetWindowText());
    LogExchange("open success");
    if (link.errorState == usbconsole::kNoError) return true;
    ShowDisconnected();
    return false;
}

}  // namespace

void LogInAsCommitted(usbconsole::UsbLink& link) {
    // Taken once: the whole login goes with these lengths.
    const QByteArray login = g_strLogin.toUtf8();
    const QByteArray password = g_strPassword.toUtf8();
    usbconsole::ConsoleConnect(link, WindowEvents(), View(login), View(password));
}

void ConnectWorker(usbconsole::UsbLink& link) {
    link.errorState = usbconsole::kNoError;
    if (OpenChosenConverter(link)) {
        usbconsole::UsbPurge(link);
        LogInAsCommitted(link);
        LogExchange("Check ok");
    }
    // Finished on every path, so the panel never stays up after the worker ends.
    g_dlgProgress.Finish();
}
