/*
 * Shows WhyNotAsShown's reason about the window's settings in a message box and returns false;
 * returns true when there is none.
 */
#include "usb/setting_checks.h"

#include <QString>

#include "platform/ui/seams.h"
#include "usb/shown_in_window.h"

bool SettingsMeanWhatTheyShow(bool withAddresses) {
    const auto why = WhyNotAsShown(ShownInWindow(), withAddresses);
    if (!why) return true;
    platform::ui::MessageBox(QString::fromUtf8(why->data(), static_cast<qsizetype>(why->size())));
    return false;
}
