#pragma once
// The converter's serial tty as a user reaches it: by a path of their own choosing, and with the
// reason, in words they can act on, when it would not open or there is none.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ftdi.h"

namespace tq7ctl {

// Whether `path` leads to the same device node as `tty`, through any links (such as
// /dev/serial/by-id/...). False when either cannot be reached.
bool LeadsToTty(const std::filesystem::path& path, const std::filesystem::path& tty);

// Why `tty` did not open, given the driver's answer: another program holds it, or the user may
// not open it (naming the group it belongs to). Nothing when there is no more to say than that it
// failed.
std::optional<std::string> WhyTtyDidNotOpen(const std::filesystem::path& tty, platform::FtdiStatus status);

// When converters are plugged in that no serial driver took, so that they have no tty: which ones,
// and that the udev rule telling the driver about them is missing.
std::optional<std::string> WhyConvertersHaveNoTty(const std::filesystem::path& sysfsRoot);

}  // namespace tq7ctl
