#pragma once
// The Configuration via USB window as the settings know it: each setting is held by one control of
// the window's template, and the label beside that control is the setting's name wherever it is
// told to the user, in the window or by tq7ctl.

#include <string_view>

namespace settings {

inline constexpr int kUsbWindowTemplate = 141;

// The longest text, in characters, each of the window's Login and Password fields takes.
inline constexpr int kLongestLoginText = 16;

// The six converter settings, each by the control identifier of the label that names it.
enum class SettingField {
    kIpAddress = 1106,
    kSubmask = 1116,
    kGateway = 1111,
    kDhcp = 1113,
    kSpeed = 1117,
    kProfile = 1105,
};

// The text of the label beside `field` in the window's template; empty when the template lacks it.
std::string_view FieldLabel(SettingField field);

}  // namespace settings
