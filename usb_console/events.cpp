/*
 * Failure endings the exchanges share, each telling the connection error as its last step.
 */
#include "usb_console/events.h"

#include "usb_console/string_ids.h"

namespace usbconsole {

void ReportConnectionError(UsbLink& link, ConsoleEvents& events) {
    events.Tell(NoticeKind::kFailed, StringText(kStringConnectionError));
    link.errorState = kLinkFailed;
}

void EndOnLostLink(UsbLink& link, ConsoleEvents& events) {
    events.Show(ConsoleView::kDisconnected);
    // The link is closed before the error is told, so the device is free while the window waits
    // for OK.
    UsbClose(link);
    ReportConnectionError(link, events);
}

}  // namespace usbconsole
