/*
 * Appends to and clears the window's log list, each byte shown as one Latin-1 character.
 */
#include "usb_window/exchange_log.h"

#include "usb_window/window_controls.h"

void LogExchange(std::string_view text) {
    g_lbLog.AddString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void ClearExchangeLog() { g_lbLog.ResetContent(); }
