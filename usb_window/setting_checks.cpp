/*
 * Checks what the window shows against the console library's rules for the given use, and shows
 * the first refusal.
 */
#include "usb_window/setting_checks.h"

#include "platform/ui/seams.h"
#include "usb_window/shown_in_window.h"
#include "usb_window/window_text.h"

bool SettingsMeanWhatTheyShow(usbconsole::ShownUse use) {
    const auto why = usbconsole::WhyNotAsShown(ShownInWindow(), use);
    if (!why) return true;
    platform::ui::MessageBox(FromUtf8(*why));
    return false;
}
