/*
 * Provides the Linux FTDI driver over sysfs and tty device nodes. BuildDeviceList scans sysfs into
 * a snapshot. Open maps an index of that snapshot to its ttyUSBN node and opens a SerialPort
 * there. Every later call looks up the handle's port under m_lock and then works on it with the
 * lock released. m_lock guards the snapshot, the map of open ports and the handle counter. Ports
 * are held by shared_ptr, so Close can drop a handle while another thread still holds its own
 * reference to the port.
 */
#include "platform/ftdi_linux.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ftdi_sysfs.h"
#include "platform/serial_port.h"

namespace platform {
namespace {

std::filesystem::path EnvironmentPath(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so setting TQ7_SYSFS_ROOT to nothing still uses /sys.
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path(fallback);
}

}  // namespace

FtdiRoots FtdiRootsFromEnvironment() {
    return FtdiRoots{EnvironmentPath("TQ7_SYSFS_ROOT", "/sys"), EnvironmentPath("TQ7_DEV_ROOT", "/dev")};
}

std::filesystem::path FtdiDeviceNodePath(const FtdiRoots& roots, std::int32_t comPort) {
    // Example: COM port 3 under the default root gives /dev/ttyUSB3.
    return roots.dev / ("ttyUSB" + std::to_string(comPort));
}

FtdiDriver& SystemFtdiDriver() {
    // Holds its own static instance, separate from the one DefaultFtdiDriver builds.
    static SysfsFtdiDriver system(FtdiRootsFromEnvironment());
    return system;
}

SysfsFtdiDriver::SysfsFtdiDriver(FtdiRoots roots) : m_roots(std::move(roots)) {}

SysfsFtdiDriver::~SysfsFtdiDriver() {
    // Shuts down every port still open when the driver is destroyed.
    for (auto& [handle, port] : m_open) port->Shutdown();
}

// Returns a copy of the shared pointer, so the port outlives a concurrent Close while the caller
// uses it; nullptr for an unknown handle, which callers answer with kInvalidHandle.
std::shared_ptr<SerialPort> SysfsFtdiDriver::Find(FtdiHandle handle) {
    std::lock_guard lock(m_lock);
    const auto found = m_open.find(handle);
    return found == m_open.end() ? nullptr : found->second;
}

FtdiStatus SysfsFtdiDriver::BuildDeviceList(std::uint32_t& count) {
    // The scan runs before the lock is taken, so reading sysfs does not hold up calls on open
    // handles. This path always answers kOk, and a scan that finds nothing gives a count of 0.
    std::vector<FtdiDeviceNode> snapshot;
    for (const ftdi_sysfs::FtdiTty& tty : ftdi_sysfs::ScanFtdiTtys(m_roots.sysfs)) {
        FtdiDeviceNode node;
        node.deviceId = tty.deviceId;
        node.comPort = tty.number;
        ftdi_sysfs::CopyDescription(tty.product, node.description);
        ftdi_sysfs::CopyDescription(tty.serial, node.serialNumber);
        snapshot.push_back(node);
    }
    std::lock_guard lock(m_lock);
    m_snapshot = std::move(snapshot);
    count = static_cast<std::uint32_t>(m_snapshot.size());
    return FtdiStatus::kOk;
}

FtdiStatus SysfsFtdiDriver::ReadDeviceList(std::span<FtdiDeviceNode> nodes, std::uint32_t& count) {
    std::lock_guard lock(m_lock);
    // Example: five devices in the snapshot and a span of three copy three nodes, set count to 3
    // and answer kInvalidArgument.
    const std::size_t copied = std::min(nodes.size(), m_snapshot.size());
    std::copy_n(m_snapshot.begin(), copied, nodes.begin());
    count = static_cast<std::uint32_t>(copied);
    return copied == m_snapshot.size() ? FtdiStatus::kOk : FtdiStatus::kInvalidArgument;
}

FtdiStatus SysfsFtdiDriver::Open(std::uint32_t index, FtdiHandle& handle) {
    std::int32_t number = 0;
    {
        // The port number is read under the lock from the current snapshot. The node is then
        // opened with the lock released, so a slow open does not stall other handles.
        std::lock_guard lock(m_lock);
        if (index >= m_snapshot.size()) return FtdiStatus::kDeviceNotFound;
        number = m_snapshot[index].comPort;
    }
    std::shared_ptr<SerialPort> port;
    const std::filesystem::path node = FtdiDeviceNodePath(m_roots, number);
    if (const FtdiStatus status = SerialPort::Open(node, number, port); !IsOk(status)) return status;
    std::lock_guard lock(m_lock);
    // If the counter wraps, it skips kNoFtdiHandle, so 0 is never handed out.
    if (++m_lastHandle == kNoFtdiHandle) ++m_lastHandle;
    m_open.emplace(m_lastHandle, std::move(port));
    handle = m_lastHandle;
    return FtdiStatus::kOk;
}

FtdiStatus SysfsFtdiDriver::Close(FtdiHandle handle) {
    std::shared_ptr<SerialPort> port;
    {
        std::lock_guard lock(m_lock);
        const auto found = m_open.find(handle);
        if (found == m_open.end()) return FtdiStatus::kInvalidHandle;
        // The port leaves the map under the lock, so no later lookup finds it. Shutdown runs after
        // the lock is released.
        port = std::move(found->second);
        m_open.erase(found);
    }
    // A read or write still running elsewhere keeps the port alive until it returns.
    port->Shutdown();
    return FtdiStatus::kOk;
}

FtdiStatus SysfsFtdiDriver::Read(FtdiHandle handle, std::span<char> buffer, std::uint32_t& got) {
    // got is cleared first, so an unknown handle reports zero bytes received.
    got = 0;
    const std::shared_ptr<SerialPort> port = Find(handle);
    return port ? port->Read(buffer, got) : FtdiStatus::kInvalidHandle;
}

FtdiStatus SysfsFtdiDriver::Write(FtdiHandle handle, std::span<const char> bytes, std::uint32_t& written) {
    // written is cleared first for the same reason: a stale handle reports nothing sent.
    written = 0;
    const std::shared_ptr<SerialPort> port = Find(handle);
    return port ? port->Write(bytes, written) : FtdiStatus::kInvalidHandle;
}

FtdiStatus SysfsFtdiDriver::SetBaudRate(FtdiHandle handle, std::uint32_t baudRate) {
    const std::shared_ptr<SerialPort> port = Find(handle);
    return port ? port->SetBaudRate(baudRate) : FtdiStatus::kInvalidHandle;
}

FtdiStatus SysfsFtdiDriver::SetDataCharacteristics(FtdiHandle handle, std::uint8_t wordLength, std::uint8_t stopBits,
                                                   std::uint8_t parity) {
    const std::shared_ptr<SerialPort> port = Find(handle);
    return port ? port->SetFraming(wordLength, stopBits, parity) : FtdiStatus::kInvalidHandle;
}

FtdiStatus SysfsFtdiDriver::Purge(FtdiHandle handle, std::uint32_t mask) {
    const std::shared_ptr<SerialPort> port = Find(handle);
    return port ? port->Purge(mask) : FtdiStatus::kInvalidHandle;
}

FtdiStatus SysfsFtdiDriver::SetTimeouts(FtdiHandle handle, std::uint32_t readMs, std::uint32_t writeMs) {
    const std::shared_ptr<SerialPort> port = Find(handle);
    if (!port) return FtdiStatus::kInvalidHandle;
    // Once the handle is found this call cannot fail, so it always answers kOk.
    port->SetTimeouts(readMs, writeMs);
    return FtdiStatus::kOk;
}

FtdiStatus SysfsFtdiDriver::GetComPortNumber(FtdiHandle handle, std::int32_t& port) {
    const std::shared_ptr<SerialPort> open = Find(handle);
    if (!open) return FtdiStatus::kInvalidHandle;
    // Reports the port number the SerialPort was opened with, not a fresh read of the snapshot,
    // which may have been rebuilt since.
    port = open->ComPort();
    return FtdiStatus::kOk;
}

}  // namespace platform
