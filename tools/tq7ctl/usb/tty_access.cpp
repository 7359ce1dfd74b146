#include "tools/tq7ctl/usb/tty_access.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/ftdi_sysfs.h"
#include "usb_console/link.h"

namespace tq7ctl {
namespace {

std::string GroupName(gid_t gid) {
    const group* entry = getgrgid(gid);
    return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

}  // namespace

// The standard library will not compare device nodes, so the nodes themselves are compared.
bool LeadsToTty(const std::filesystem::path& path, const std::filesystem::path& tty) {
    struct stat a {
    }, b{};
    return ::stat(path.c_str(), &a) == 0 && ::stat(tty.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

std::optional<std::string> WhyTtyDidNotOpen(const std::filesystem::path& tty, platform::FtdiStatus status) {
    if (status == platform::FtdiStatus::kDeviceBusy)
        return tty.string() + " is in use by another program; close it there first";
    if (status == platform::FtdiStatus::kDeviceNotFound)
        return tty.string() + " is not there: was the converter unplugged?";
    struct stat node {};
    if (::access(tty.c_str(), R_OK | W_OK) == 0 || errno != EACCES || ::stat(tty.c_str(), &node) != 0)
        return std::nullopt;
    // A udev rule hands the converter's tty to a group; a user outside it is refused. Root's group
    // is no group a user should join: without the rule the tty is root's alone.
    if (node.st_gid == 0)
        return "no permission to open " + tty.string() +
               ", which belongs to root: the udev rule 99-tq7-converter.rules hands a converter's tty "
               "to a group of users (the package or sudo cmake --install puts it there); then plug it "
               "in again";
    const std::string group = GroupName(node.st_gid);
    return "no permission to open " + tty.string() + ", which belongs to the group '" + group +
           "': add the user to it (sudo usermod -aG " + group + " \"$USER\") and log in again";
}

// On Linux the serial driver takes the converter's product ID only when a udev rule tells it to.
std::optional<std::string> WhyConvertersHaveNoTty(const std::filesystem::path& sysfsRoot) {
    const std::vector<std::string> devices =
        platform::ftdi_sysfs::UsbDevicesWithoutTty(sysfsRoot, usbconsole::kConverterDeviceId);
    if (devices.empty()) return std::nullopt;
    std::string named;
    for (const std::string& device : devices) named.append(named.empty() ? "" : ", ").append(device);
    return "yet a converter is plugged in (USB device " + named +
           ") without a serial tty: the serial driver takes it only once the udev rule "
           "99-tq7-converter.rules is in place (the package or sudo cmake --install puts it there); "
           "then plug it in again";
}

}  // namespace tq7ctl
