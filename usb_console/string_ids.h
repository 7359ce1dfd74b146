#pragma once
// The texts of the string table the USB road tells its user.

#include <string_view>

#include "resources/string_table.h"

namespace usbconsole {

inline constexpr int kStringConnectionError = 9;
inline constexpr int kStringWrongLogin = 10;
inline constexpr int kStringNoDevice = 16;  // "No device connected"
inline constexpr int kStringFillBoth = 18;
inline constexpr int kStringConnected = 19;
inline constexpr int kStringDisconnected = 20;
inline constexpr int kStringLoaded = 21;
inline constexpr int kStringSaved = 22;

// UTF-8; empty when the table has no such text.
inline std::string_view StringText(int id) { return resources::LoadString(id).value_or(std::string_view()); }

}  // namespace usbconsole
