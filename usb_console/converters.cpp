#include "usb_console/converters.h"

#include <algorithm>
#include <optional>
#include <span>

#include "platform/ftdi.h"
#include "usb_console/link.h"

namespace usbconsole {

namespace {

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

bool IsConverter(const FtdiDeviceNode& node) { return node.deviceId == kConverterDeviceId; }

// The nodes of the last search that the driver's list still has room for; writable only through
// a link that is.
template <typename Link>
auto ListedNodes(Link& link) {
    const std::size_t count = std::min<std::size_t>(link.deviceCount, link.deviceNodes.size());
    return std::span(link.deviceNodes).first(count);
}

std::optional<std::uint32_t> ConverterIndexOf(const UsbLink& link, std::string_view entry) {
    const std::span<const FtdiDeviceNode> nodes = ListedNodes(link);
    for (std::uint32_t index = 0; index < nodes.size(); ++index)
        if (IsConverter(nodes[index]) && EntryText(nodes[index]) == entry) return index;
    return std::nullopt;
}

}  // namespace

std::vector<ConverterEntry> UsbFindConverters(UsbLink& link) {
    const std::vector<ConverterEntry> none;
    link.lastStatus = link.driver.BuildDeviceList(link.deviceCount);
    if (!IsOk(link.lastStatus) || link.deviceCount == 0) return none;
    link.deviceNodes.assign(link.deviceCount, FtdiDeviceNode{});
    link.lastStatus = link.driver.ReadDeviceList(link.deviceNodes, link.deviceCount);
    if (!IsOk(link.lastStatus)) return none;
    return UsbListedConverters(link);
}

std::vector<ConverterEntry> UsbListedConverters(const UsbLink& link) {
    std::vector<ConverterEntry> converters;
    for (const FtdiDeviceNode& node : ListedNodes(link))
        if (IsConverter(node))
            converters.push_back(
                {EntryText(node), node.comPort, node.deviceId, std::string(FieldText(node.serialNumber))});
    return converters;
}

bool UsbOpenConverter(UsbLink& link, ConsoleEvents& events, std::string_view entry) {
    // One device at a time: a link still open would keep its device held.
    UsbClose(link);
    link.lastStatus = link.driver.ReadDeviceList(ListedNodes(link), link.deviceCount);
    FtdiHandle handle = platform::kNoFtdiHandle;
    if (const auto index = ConverterIndexOf(link, entry)) link.lastStatus = link.driver.Open(*index, handle);
    if (handle == platform::kNoFtdiHandle) {
        ReportConnectionError(link, events);
        return false;
    }
    link.handle = handle;
    link.lastStatus = link.driver.SetBaudRate(handle, link.baudRate);
    if (IsOk(link.lastStatus)) {
        link.lastStatus = link.driver.SetDataCharacteristics(handle, static_cast<std::uint8_t>(link.wordLength),
                                                             static_cast<std::uint8_t>(link.stopBits),
                                                             static_cast<std::uint8_t>(link.parity));
    }
    return true;
}

}  // namespace usbconsole
