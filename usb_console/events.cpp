#include "usb_console/events.h"

#include "usb_console/link.h"
#include "usb_console/string_ids.h"

void ReportConnectionError(ConsoleEvents& events) {
    events.Tell(NoticeKind::kFailed, StringText(kStringConnectionError));
    g_usbLink.errorState = kLinkFailed;
}
