#pragma once
// Finding the FTDI serial ttys in a sysfs tree, and the devices that have none.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ftdi_sysfs {

struct FtdiTty {
    std::int32_t number = 0;     // N of ttyUSBN
    std::uint32_t deviceId = 0;  // idVendor << 16 | idProduct
    std::string product;         // the USB product string, its line end removed; may be empty
    std::string serial;          // the USB serial number, likewise
};

// The ttyUSBN entries of bus/usb-serial/devices bound to ftdi_sio, sorted by N. An entry whose
// USB device (the nearest directory above the tty with idVendor and idProduct) cannot be found or
// whose IDs do not read as 16-bit hexadecimal numbers is left out. Never throws.
std::vector<FtdiTty> ScanFtdiTtys(const std::filesystem::path& sysfsRoot);

// The names (such as "1-2") of the USB devices in bus/usb/devices whose IDs make `deviceId`
// (idVendor << 16 | idProduct) but that have no ttyUSBN on any interface: plugged in, yet no
// serial driver took them. Sorted. Never throws.
std::vector<std::string> UsbDevicesWithoutTty(const std::filesystem::path& sysfsRoot, std::uint32_t deviceId);

// N of "ttyUSBN", or -1 for any other name.
std::int32_t TtyUsbNumber(std::string_view name);

// Copies as much of `text` as leaves room for a NUL into `field`, cutting only between characters
// so a multi-byte UTF-8 character is never split.
void CopyDescription(std::string_view text, std::span<char> field);

}  // namespace platform::ftdi_sysfs
