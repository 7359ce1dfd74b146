/*
 * Fills the window's device list from a fresh converter search and sets the connect buttons to
 * match. It then opens whichever listed converter the user picked, matched by the text shown for
 * it.
 */
#include "usb/device_list.h"

#include "platform/ui/table_text.h"
#include "usb/window_controls.h"
#include "usb/window_events.h"
#include "usb/window_text.h"
#include "usb_console/converters.h"
#include "usb_console/line_settings.h"

namespace {

QString EntryText(const ConverterEntry& converter) { return FromUtf8(converter.text); }

}  // namespace

void UsbEnumerate(UsbLink& link) {
    // Deleted from the last entry down, so each index stays valid as the ones after it go.
    for (int entry = g_cbDevice.GetCount() - 1; entry >= 0; --entry) g_cbDevice.DeleteString(entry);

    const std::vector<ConverterEntry> converters = UsbFindConverters(link);
    LatchLineSettingsFromLists(link);
    for (const ConverterEntry& converter : converters) {
        g_cbDevice.AddString(EntryText(converter));
        g_btnConnect.EnableWindow(true);
        g_btnDisconnect.EnableWindow(false);
        EnableConnectionFields(true);
    }

    // With no converter found, a placeholder entry keeps the list from being empty, and the link
    // is marked failed.
    if (g_cbDevice.GetCount() == 0) {
        g_cbDevice.AddString(platform::ui::TableText(kStringNoDevice));
        g_btnConnect.EnableWindow(false);
        g_btnDisconnect.EnableWindow(false);
        EnableConnectionFields(true);
        link.errorState = kLinkFailed;
    }
    g_cbDevice.SetCurSel(0);

    if (!platform::IsOk(link.lastStatus)) ReportConnectionError(link, WindowEvents());
}

// The list shows each entry as its text reads in UTF-8; the converter is the one shown so.
bool UsbOpenSelected(UsbLink& link, const QString& entry) {
    std::string bytes = entry.toUtf8().toStdString();
    for (const ConverterEntry& converter : UsbListedConverters(link))
        if (EntryText(converter) == entry) bytes = converter.text;
    return UsbOpenConverter(link, WindowEvents(), bytes);
}

void LatchLineSettingsFromLists(UsbLink& link) {
    UsbLatchLineSettings(link, g_cbBaudRate.GetCurSel(), g_cbLineMode.GetCurSel());
}
