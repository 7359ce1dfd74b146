/*
 * Walks a sysfs tree to list the FTDI serial ttys, and to find USB devices with a given ID that no
 * serial driver took. ScanFtdiTtys goes over bus/usb-serial/devices, keeps the ttyUSBN entries
 * whose driver link resolves to ftdi_sio, climbs from each to the nearest directory holding
 * idVendor and idProduct, and reads the IDs, product and serial from there. UsbDevicesWithoutTty
 * goes over bus/usb/devices instead, matches the combined ID and keeps the devices with no ttyUSBN
 * on any interface. Filesystem calls take an error_code, so a failure drops an entry or ends a
 * scan early rather than throwing.
 */
#include "platform/ftdi_sysfs.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

#include "text/utf8.h"

namespace platform::ftdi_sysfs {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDriverName = "ftdi_sio";
// sysfs attributes are at most a page; a product string is far shorter.
constexpr std::size_t kMaxAttributeBytes = 4096;
// A tty sits a few levels below its USB device; a deeper walk means a tree we do not understand.
constexpr int kMaxWalkUp = 12;

// One read of at most kMaxAttributeBytes; a longer file is cut there. Trailing newline, CR and NUL
// bytes are stripped, so "0403\n" becomes "0403".
std::optional<std::string> ReadAttribute(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxAttributeBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with eofbit and failbit set, which is the
    // normal case; only badbit means the read itself failed.
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0')) text.pop_back();
    return text;
}

// The whole text must parse as base 16: "0403" gives 0x0403, "04g3" fails because from_chars stops
// before the end, and "10000" fails as larger than 0xFFFF.
std::optional<std::uint16_t> ReadHexId(const fs::path& file) {
    const std::optional<std::string> text = ReadAttribute(file);
    if (!text || text->empty()) return std::nullopt;
    unsigned value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    const auto [stop, error] = std::from_chars(begin, end, value, 16);
    if (error != std::errc() || stop != end || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool BoundToFtdiDriver(const fs::path& ttyEntry) {
    std::error_code error;
    // The driver link resolves to a directory such as .../drivers/ftdi_sio; a tty with no driver
    // link makes canonical fail and is not counted.
    const fs::path driver = fs::canonical(ttyEntry / "driver", error);
    return !error && driver.filename() == kDriverName;
}

// The USB device directory above the tty: the first one holding both ID files.
std::optional<fs::path> UsbDeviceAbove(const fs::path& ttyEntry, const fs::path& root) {
    std::error_code error;
    // Resolving the entry follows the link out of bus/usb-serial/devices into the device tree, so
    // each parent step moves up the physical hierarchy.
    fs::path dir = fs::canonical(ttyEntry, error);
    if (error) return std::nullopt;
    for (int level = 0; level < kMaxWalkUp; ++level) {
        if (fs::exists(dir / "idVendor", error) && fs::exists(dir / "idProduct", error)) return dir;
        // Stops at the canonical sysfs root, or at / where parent_path returns the same path.
        if (dir == root || !dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

// A serial driver that takes a device puts its ttyUSBN below the interface: 1-2/1-2:1.0/ttyUSB0.
bool HasTtyOnAnInterface(const fs::path& device) {
    std::error_code error;
    fs::directory_iterator interfaces(device, error);
    // Interface directories of device "1-2" are named like "1-2:1.0"; other children such as power
    // are skipped by this prefix.
    const std::string interfacePrefix = device.filename().string() + ":";
    for (const fs::directory_iterator end; !error && interfaces != end; interfaces.increment(error)) {
        if (!interfaces->path().filename().string().starts_with(interfacePrefix)) continue;
        fs::directory_iterator children(interfaces->path(), error);
        for (; !error && children != end; children.increment(error))
            if (TtyUsbNumber(children->path().filename().string()) >= 0) return true;
        // An unreadable interface directory is skipped; without clearing, the outer loop's !error
        // test would end the whole search.
        error.clear();
    }
    return false;
}

}  // namespace

// "ttyUSB" alone fails the size test, "ttyUSB1a" the digit test, and more than six digits is
// refused so the value always fits in int32; "ttyUSB007" gives 7.
std::int32_t TtyUsbNumber(std::string_view name) {
    constexpr std::string_view kPrefix = "ttyUSB";
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix) return -1;
    const std::string_view digits = name.substr(kPrefix.size());
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    std::int32_t number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

void CopyDescription(std::string_view text, std::span<char> field) {
    // At most field.size() - 1 bytes of text, shortened to a character boundary; zero-filling the
    // whole field first leaves the text NUL-terminated with no stale bytes after it.
    const std::size_t length = text::Utf8CutLength(text, field.size() - 1);
    std::fill(field.begin(), field.end(), '\0');
    std::copy_n(text.data(), length, field.data());
}

std::vector<FtdiTty> ScanFtdiTtys(const fs::path& sysfsRoot) {
    std::vector<FtdiTty> found;
    std::error_code error;
    // The root is made canonical so UsbDeviceAbove can compare it with the canonical paths it
    // walks.
    const fs::path root = fs::canonical(sysfsRoot, error);
    if (error) return found;
    fs::directory_iterator entries(root / "bus" / "usb-serial" / "devices", error);
    if (error) return found;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        // An iteration error ends the scan, keeping the ttys found so far.
        if (error) break;
        const fs::path entry = entries->path();
        const std::int32_t number = TtyUsbNumber(entry.filename().string());
        if (number < 0 || !BoundToFtdiDriver(entry)) continue;
        const std::optional<fs::path> usbDevice = UsbDeviceAbove(entry, root);
        if (!usbDevice) continue;
        const std::optional<std::uint16_t> vendor = ReadHexId(*usbDevice / "idVendor");
        const std::optional<std::uint16_t> product = ReadHexId(*usbDevice / "idProduct");
        if (!vendor || !product) continue;
        FtdiTty tty;
        tty.number = number;
        // Vendor 0x0403 and product 0x6001 give 0x04036001.
        tty.deviceId = static_cast<std::uint32_t>(*vendor) << 16 | *product;
        // A missing product or serial file leaves the string empty rather than dropping the tty.
        tty.product = ReadAttribute(*usbDevice / "product").value_or(std::string());
        tty.serial = ReadAttribute(*usbDevice / "serial").value_or(std::string());
        found.push_back(std::move(tty));
    }
    // Directory order is unspecified; sorting by number puts ttyUSB2 before ttyUSB10.
    std::sort(found.begin(), found.end(), [](const FtdiTty& a, const FtdiTty& b) { return a.number < b.number; });
    return found;
}

std::vector<std::string> UsbDevicesWithoutTty(const fs::path& sysfsRoot, std::uint32_t deviceId) {
    std::vector<std::string> found;
    std::error_code error;
    fs::directory_iterator entries(sysfsRoot / "bus" / "usb" / "devices", error);
    if (error) return found;
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        // Interfaces (1-2:1.0) sit here too; only devices carry both IDs.
        const fs::path device = entries->path();
        const std::optional<std::uint16_t> vendor = ReadHexId(device / "idVendor");
        const std::optional<std::uint16_t> product = ReadHexId(device / "idProduct");
        // Interface entries have no ID files, so ReadHexId fails for them and they are skipped
        // here.
        if (!vendor || !product || (static_cast<std::uint32_t>(*vendor) << 16 | *product) != deviceId) continue;
        if (!HasTtyOnAnInterface(device)) found.push_back(device.filename().string());
    }
    // Sorted as strings, so "1-10" comes before "1-2".
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace platform::ftdi_sysfs
