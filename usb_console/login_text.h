#pragma once
// The console's user name and password as the window's Login and Password fields hold them.

// The longest text, in characters, each field takes.
inline constexpr int kLongestLoginText = 16;
