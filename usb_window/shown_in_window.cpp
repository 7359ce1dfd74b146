/*
 * Reads the window's six setting controls into a ShownSettings and writes one back. It also
 * supplies the sink through which settings read from the converter reach the controls. Reading
 * keeps both the selection and the text of each list, and for each address field its text and
 * whether it is partly filled. Writing a DHCP position, from a ShownSettings or from the sink,
 * also decides whether the address fields can be edited.
 */
#include "usb_window/shown_in_window.h"

#include <cstdint>

#include "usb_window/setting_fields.h"
#include "usb_window/window_controls.h"
#include "usb_window/window_text.h"

namespace {

using platform::ui::CComboBox;
using platform::ui::CIPAddressCtrl;

usbconsole::ShownAddress ShownIn(const CIPAddressCtrl& field) {
    std::uint32_t ignored = 0;
    // GetAddress gives the count of filled parts: 0 (blank) and 4 (whole) are complete, so only a
    // count such as 2 marks the field as partly filled.
    const int filled = field.GetAddress(ignored);
    return {field.GetWindowText().toUtf8().toStdString(), filled != 0 && filled != 4};
}

usbconsole::ShownChoice ShownIn(const CComboBox& list) {
    return {list.GetCurSel(), list.GetWindowText().toUtf8().toStdString()};
}

void ShowIn(CComboBox& list, const usbconsole::ShownChoice& choice) {
    list.SetCurSel(choice.position);
    // A negative position means no entry is selected, so the text, typed or read, is put back as
    // it was.
    if (choice.position < 0) list.SetWindowText(FromUtf8(choice.text));
}

void ShowDhcp(int position) {
    g_cbDhcp.SetCurSel(position);
    EnableAddressFields(position == settings::kDhcpOff);
}

class ControlsSink final : public usbconsole::SettingsSink {
public:
    // An address the reply lacks is blanked like one it gives blank.
    void ShowNetwork(const std::optional<usbconsole::ShownAddress>& ipAddress,
                     const std::optional<usbconsole::ShownAddress>& submask,
                     const std::optional<usbconsole::ShownAddress>& gateway, std::optional<int> dhcp) override {
        g_ipAddress.SetWindowText(FromUtf8(ipAddress.value_or(usbconsole::ShownAddress{}).text));
        g_ipSubmask.SetWindowText(FromUtf8(submask.value_or(usbconsole::ShownAddress{}).text));
        g_ipGateway.SetWindowText(FromUtf8(gateway.value_or(usbconsole::ShownAddress{}).text));
        if (dhcp) ShowDhcp(*dhcp);
    }
    void ShowSpeed(int position) override { g_cbSpeed.SetCurSel(position); }
    void ShowProfile(int position) override { g_cbProfile.SetCurSel(position); }
};

}  // namespace

usbconsole::ShownSettings ShownInWindow() {
    return {ShownIn(g_ipAddress), ShownIn(g_ipSubmask), ShownIn(g_ipGateway),
            ShownIn(g_cbDhcp),    ShownIn(g_cbSpeed),   ShownIn(g_cbProfile)};
}

void ShowInWindow(const usbconsole::ShownSettings& shown) {
    g_ipAddress.SetWindowText(FromUtf8(shown.ipAddress.text));
    g_ipSubmask.SetWindowText(FromUtf8(shown.submask.text));
    g_ipGateway.SetWindowText(FromUtf8(shown.gateway.text));
    ShowIn(g_cbDhcp, shown.dhcp);
    // Only a text that stands for "On" or "Off" says which way the address fields go.
    if (shown.dhcp.position >= 0) EnableAddressFields(shown.dhcp.position == settings::kDhcpOff);
    ShowIn(g_cbSpeed, shown.speed);
    ShowIn(g_cbProfile, shown.profile);
}

usbconsole::SettingsSink& WindowSettingsSink() {
    // One sink for the whole run, so the returned reference stays valid after the call.
    static ControlsSink sink;
    return sink;
}
