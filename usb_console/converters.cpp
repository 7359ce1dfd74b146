#include "usb_console/converters.h"

#include <algorithm>
#include <optional>
#include <span>

#include "platform/ftdi.h"
#include "usb_console/link.h"

namespace {

using platform::DefaultFtdiDriver;
using platform::FtdiDeviceNode;
using platform::FtdiHandle;
using platform::IsOk;

std::string_view FieldText(std::span<const char> field) {
    const std::string_view text(field.data(), field.size());
    return text.substr(0, text.find('\0'));
}

// Built from the device list alone: opening a serial tty moves its modem lines, which resets
// boards on other adapters, so nothing is opened to name a device.
std::string EntryText(const FtdiDeviceNode& node) {
    return std::string(FieldText(node.description)) + ", COM " + std::to_string(node.comPort);
}

bool IsConverter(const FtdiDeviceNode& node) {
    return node.deviceId == kConverterDeviceId;
}

// The nodes of the last search that the driver's list still has room for.
std::span<FtdiDeviceNode> ListedNodes() {
    const std::size_t count = std::min<std::size_t>(g_usbLink.deviceCount, g_usbLink.deviceNodes.size());
    return std::span(g_usbLink.deviceNodes.data(), count);
}

std::optional<std::uint32_t> ConverterIndexOf(std::string_view entry) {
    const std::span<FtdiDeviceNode> nodes = ListedNodes();
    for (std::uint32_t index = 0; index < nodes.size(); ++index)
        if (IsConverter(nodes[index]) && EntryText(nodes[index]) == entry) return index;
    return std::nullopt;
}

}  // namespace

std::vector<ConverterEntry> UsbFindConverters() {
    const std::vector<ConverterEntry> none;
    g_usbLink.lastStatus = DefaultFtdiDriver().BuildDeviceList(g_usbLink.deviceCount);
    if (!IsOk(g_usbLink.lastStatus) || g_usbLink.deviceCount == 0) return none;
    g_usbLink.deviceNodes.assign(g_usbLink.deviceCount, FtdiDeviceNode{});
    g_usbLink.lastStatus = DefaultFtdiDriver().ReadDeviceList(g_usbLink.deviceNodes, g_usbLink.deviceCount);
    if (!IsOk(g_usbLink.lastStatus)) return none;
    return UsbListedConverters();
}

std::vector<ConverterEntry> UsbListedConverters() {
    std::vector<ConverterEntry> converters;
    for (const FtdiDeviceNode& node : ListedNodes())
        if (IsConverter(node))
            converters.push_back(
                {EntryText(node), node.comPort, node.deviceId, std::string(FieldText(node.serialNumber))});
    return converters;
}

bool UsbOpenConverter(ConsoleEvents& events, std::string_view entry) {
    // One device at a time: a link still open would keep its device held.
    UsbClose();
    g_usbLink.lastStatus = DefaultFtdiDriver().ReadDeviceList(ListedNodes(), g_usbLink.deviceCount);
    FtdiHandle handle = platform::kNoFtdiHandle;
    if (const auto index = ConverterIndexOf(entry)) g_usbLink.lastStatus = DefaultFtdiDriver().Open(*index, handle);
    if (handle == platform::kNoFtdiHandle) {
        ReportConnectionError(events);
        return false;
    }
    g_usbLink.handle = handle;
    g_usbLink.lastStatus = DefaultFtdiDriver().SetBaudRate(handle, g_usbLink.baudRate);
    if (IsOk(g_usbLink.lastStatus)) {
        g_usbLink.lastStatus = DefaultFtdiDriver().SetDataCharacteristics(
            handle, static_cast<std::uint8_t>(g_usbLink.wordLength), static_cast<std::uint8_t>(g_usbLink.stopBits),
            static_cast<std::uint8_t>(g_usbLink.parity));
    }
    return true;
}
