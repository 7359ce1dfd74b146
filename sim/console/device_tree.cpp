/*
 * Builds a throw-away sysfs-like tree and dev directory under the system's temporary directory, so
 * fake USB serial devices can be presented and taken away again. The constructor lays down the
 * fixed skeleton. MakeUsbDevice writes one USB device's attributes and its bus link, and MakeEntry
 * adds the interface and tty directories, the driver link and the usb-serial bus link, recording
 * the device by tty number. The public Add methods take m_lock, combine these steps and, where
 * asked, link dev/ttyUSBN to a pseudo-terminal slave. Remove undoes an entry, and consoles reach
 * it through their unplug callback.
 */
#include "sim/console/device_tree.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace sim::console {
namespace fs = std::filesystem;
namespace {

// An ofstream gives no errno, so a failed open or write is reported as EIO after the whole text
// has gone in.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::system_error(EIO, std::generic_category(), "write " + file.string());
}

// Four lowercase hex digits and a newline, as sysfs shows ids: 0x0403 gives "0403\n". Eight bytes
// hold those five characters and the NUL.
std::string Hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x\n", value);
    return text;
}

std::string TtyName(std::int32_t number) { return "ttyUSB" + std::to_string(number); }

}  // namespace

FakeDeviceTree::FakeDeviceTree() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's writable buffer is
    // passed and then read back as the base.
    std::string pattern = (fs::temp_directory_path() / "tq7-devices-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_base = pattern;
    m_sysfs = m_base / "sys";
    m_dev = m_base / "dev";
    fs::create_directories(m_sysfs / "bus" / "usb-serial" / "devices");
    fs::create_directories(m_sysfs / "bus" / "usb-serial" / "drivers");
    fs::create_directories(m_sysfs / "devices" / "usb1");
    fs::create_directories(m_sysfs / "bus" / "usb" / "devices");
    fs::create_directories(m_dev);
}

FakeDeviceTree::~FakeDeviceTree() {
    m_consoles.clear();  // their threads end before the tree they sit in goes
    m_ports.clear();
    std::error_code ignored;
    // Errors are ignored so that the destructor never throws.
    fs::remove_all(m_base, ignored);
}

fs::path FakeDeviceTree::MakeUsbDevice(const FakeUsbSerial& device) {
    // USB names run 1-1, 1-2, … in order of creation and are never reused, even after Remove.
    const std::string usbName = "1-" + std::to_string(m_nextUsbPort++);
    const fs::path usbDevice = m_sysfs / "devices" / "usb1" / usbName;
    fs::create_directories(usbDevice);
    WriteFile(usbDevice / "idVendor", Hex4(device.vendorId));
    WriteFile(usbDevice / "idProduct", Hex4(device.productId));
    WriteFile(usbDevice / "product", device.product + "\n");
    if (!device.serial.empty()) WriteFile(usbDevice / "serial", device.serial + "\n");
    const fs::path busEntry = m_sysfs / "bus" / "usb" / "devices" / usbName;
    // The link is relative to its own directory (../../../devices/usb1/1-K), so it resolves
    // wherever the base directory lies.
    fs::create_directory_symlink(fs::relative(usbDevice, busEntry.parent_path()), busEntry);
    return usbDevice;
}

void FakeDeviceTree::MakeEntry(const FakeUsbSerial& device) {
    const std::string tty = TtyName(device.ttyNumber);
    // A tty number still recorded is refused before anything is written. Remove erases the record,
    // so the number can be added again afterwards.
    if (m_usbDevices.count(device.ttyNumber) != 0)
        throw std::system_error(EEXIST, std::generic_category(), tty + " already present");
    const fs::path usbDevice = MakeUsbDevice(device);
    const fs::path ttyDir = usbDevice / (usbDevice.filename().string() + ":1.0") / tty;
    fs::create_directories(ttyDir);
    const fs::path driverDir = m_sysfs / "bus" / "usb-serial" / "drivers" / device.driver;
    fs::create_directories(driverDir);
    fs::create_directory_symlink(fs::relative(driverDir, ttyDir), ttyDir / "driver");
    const fs::path busEntry = m_sysfs / "bus" / "usb-serial" / "devices" / tty;
    fs::create_directory_symlink(fs::relative(ttyDir, busEntry.parent_path()), busEntry);
    // Recorded last, so that Remove can find the USB directory to delete.
    m_usbDevices[device.ttyNumber] = usbDevice;
}

void FakeDeviceTree::LinkNode(std::int32_t ttyNumber, const std::string& target) {
    // The node is a symlink to the slave's path, so opening dev/ttyUSBN opens the pseudo-terminal.
    fs::create_symlink(target, m_dev / TtyName(ttyNumber));
}

SimulatedConsole& FakeDeviceTree::AddConsole(const FakeUsbSerial& device, ConsoleOptions options) {
    std::lock_guard lock(m_lock);
    MakeEntry(device);
    const std::int32_t number = device.ttyNumber;
    // Remove takes m_lock itself. The callback only runs later, from Unplug, so by then this lock
    // has been released.
    auto console = std::make_unique<SimulatedConsole>(std::move(options), [this, number] { Remove(number); });
    LinkNode(number, console->SlavePath());
    // The reference is taken before the move. Only the owning pointer moves into the map, so the
    // console itself stays where it is.
    SimulatedConsole& added = *console;
    m_consoles[number] = std::move(console);
    return added;
}

SimulatedConsole* FakeDeviceTree::Console(std::int32_t ttyNumber) {
    std::lock_guard lock(m_lock);
    const auto console = m_consoles.find(ttyNumber);
    return console == m_consoles.end() ? nullptr : console->second.get();
}

PseudoTerminal& FakeDeviceTree::AddPort(const FakeUsbSerial& device) {
    std::lock_guard lock(m_lock);
    MakeEntry(device);
    auto port = std::make_unique<PseudoTerminal>();
    LinkNode(device.ttyNumber, port->SlavePath());
    PseudoTerminal& added = *port;
    m_ports[device.ttyNumber] = std::move(port);
    return added;
}

void FakeDeviceTree::AddEntry(const FakeUsbSerial& device) {
    std::lock_guard lock(m_lock);
    MakeEntry(device);
}

void FakeDeviceTree::AddDeviceWithoutDriver(const FakeUsbSerial& device) {
    std::lock_guard lock(m_lock);
    // Not recorded in m_usbDevices, so Remove never takes this device away.
    MakeUsbDevice(device);
}

void FakeDeviceTree::Remove(std::int32_t ttyNumber) {
    std::lock_guard lock(m_lock);
    const std::string tty = TtyName(ttyNumber);
    std::error_code ignored;
    // Every removal ignores errors, so Remove also works on entries that have no node, and when it
    // is called twice.
    fs::remove(m_dev / tty, ignored);
    fs::remove(m_sysfs / "bus" / "usb-serial" / "devices" / tty, ignored);
    if (const auto usb = m_usbDevices.find(ttyNumber); usb != m_usbDevices.end()) {
        fs::remove(m_sysfs / "bus" / "usb" / "devices" / usb->second.filename(), ignored);
        fs::remove_all(usb->second, ignored);
        m_usbDevices.erase(usb);
    }
}

}  // namespace sim::console
