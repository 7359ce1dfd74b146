#include "usb_window/device_list.h"

#include <QStringList>
#include <algorithm>

#include "platform/ui/table_text.h"
#include "usb_console/converters.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_events.h"
#include "usb_window/window_text.h"

namespace {

QString EntryText(const usbconsole::ConverterEntry& converter) { return FromUtf8(converter.text); }

// The entries the Device list has for `converters`, in a sorted order of our own (the list keeps its own).
QStringList EntriesFor(const std::vector<usbconsole::ConverterEntry>& converters) {
    QStringList entries;
    for (const usbconsole::ConverterEntry& converter : converters) entries << EntryText(converter);
    if (entries.isEmpty()) entries << platform::ui::TableText(usbconsole::kStringNoDevice);
    entries.sort();
    return entries;
}

QStringList ListedEntries() {
    QStringList entries;
    for (int entry = 0; entry < g_cbDevice.GetCount(); ++entry) entries << g_cbDevice.GetLBText(entry);
    entries.sort();
    return entries;
}

// Rebuilds the list from a fresh search, `chosen` selected when it is listed, else the first entry.
void Rebuild(usbconsole::UsbLink& link, const QString& chosen) {
    for (int entry = g_cbDevice.GetCount() - 1; entry >= 0; --entry) g_cbDevice.DeleteString(entry);

    const std::vector<usbconsole::ConverterEntry> converters = usbconsole::UsbFindConverters(link);
    for (const usbconsole::ConverterEntry& converter : converters) {
        g_cbDevice.AddString(EntryText(converter));
        g_btnConnect.EnableWindow(true);
        g_btnDisconnect.EnableWindow(false);
        EnableConnectionFields(true);
    }

    if (g_cbDevice.GetCount() == 0) {
        g_cbDevice.AddString(platform::ui::TableText(usbconsole::kStringNoDevice));
        g_btnConnect.EnableWindow(false);
        g_btnDisconnect.EnableWindow(false);
        EnableConnectionFields(true);
        link.errorState = usbconsole::kLinkFailed;
    }
    g_cbDevice.SetCurSel(std::max(0, g_cbDevice.FindStringExact(chosen)));
}

}  // namespace

void UsbEnumerate(usbconsole::UsbLink& link) {
    Rebuild(link, QString());
    if (!platform::IsOk(link.lastStatus)) usbconsole::ReportConnectionError(link, WindowEvents());
}

void UsbFollowPlugging(usbconsole::UsbLink& link) {
    usbconsole::UsbLink look(link.driver);
    const std::vector<usbconsole::ConverterEntry> attached = usbconsole::UsbFindConverters(look);
    if (!platform::IsOk(look.lastStatus) || EntriesFor(attached) == ListedEntries()) return;
    const int chosen = g_cbDevice.GetCurSel();
    // As a Refresh list does: the converters found decide whether there is one to work on.
    link.errorState = usbconsole::kNoError;
    Rebuild(link, chosen < 0 ? QString() : g_cbDevice.GetLBText(chosen));
}

// The list shows each entry as its text reads in UTF-8; the converter is the one shown so.
bool UsbOpenSelected(usbconsole::UsbLink& link, const QString& entry) {
    std::string bytes = entry.toUtf8().toStdString();
    for (const usbconsole::ConverterEntry& converter : usbconsole::UsbListedConverters(link))
        if (EntryText(converter) == entry) bytes = converter.text;
    return usbconsole::UsbOpenConverter(link, WindowEvents(), bytes);
}
