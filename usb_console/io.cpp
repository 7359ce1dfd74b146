/*
 * Writes to the converter either in one driver call or in one call per byte, keeping the driver's
 * result in lastStatus each time, and reads a reply only after zeroing the buffer.
 */
#include "usb_console/io.h"

namespace usbconsole {

using platform::IsOk;

bool UsbWriteLine(UsbLink& link, std::string_view bytes) {
    std::uint32_t written = 0;
    link.lastStatus = link.driver.Write(link.handle, bytes, written);
    return IsOk(link.lastStatus);
}

platform::FtdiStatus WriteByteByByte(platform::FtdiDriver& driver, platform::FtdiHandle handle, std::string_view bytes,
                                     platform::FtdiStatus& status) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::uint32_t written = 0;
        // The count written is never checked, so a short write still counts as success.
        status = driver.Write(handle, bytes.substr(at, 1), written);
    }
    return status;
}

bool UsbWriteCommand(UsbLink& link, std::string_view bytes) {
    return IsOk(WriteByteByByte(link.driver, link.handle, bytes, link.lastStatus));
}

bool UsbReadReply(UsbLink& link) {
    ClearReceiveBuffer(link);
    return IsOk(UsbRead(link));
}

}  // namespace usbconsole
