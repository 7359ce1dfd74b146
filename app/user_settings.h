#pragma once
// Where the window keeps what the user chose from one run to the next: the user's configuration
// folder ($XDG_CONFIG_HOME/tq7config/tq7config.conf), one file for all of it.

inline constexpr char kSettingsOrganisation[] = "tq7config";
inline constexpr char kSettingsApplication[] = "tq7config";
