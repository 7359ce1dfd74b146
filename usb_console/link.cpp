/*
 * Drives one FTDI handle through the link's driver. Reads fill rxBuffer, and UsbReplyText views
 * what the last read delivered, up to its first NUL. UsbClose resets handle, so later closes, the
 * destructor's included, do nothing.
 */
#include "usb_console/link.h"

#include <algorithm>

#include "platform/ftdi_linux.h"

namespace usbconsole {

namespace {

// Caps every read and clear at kRxBufferSize: an rxSize of 8000 still reads only 6000, which
// spares the buffer's last byte.
std::uint32_t ReadSize(const UsbLink& link) { return std::min(link.rxSize, kRxBufferSize); }

}  // namespace

UsbLink::UsbLink() : driver(platform::SystemFtdiDriver()) {}

UsbLink::~UsbLink() { UsbClose(*this); }

bool UsbIsOpen(const UsbLink& link) { return link.handle != platform::kNoFtdiHandle; }

void ClearReceiveBuffer(UsbLink& link) { std::fill_n(link.rxBuffer.begin(), ReadSize(link), '\0'); }

platform::FtdiStatus UsbRead(UsbLink& link) {
    link.rxCount = 0;
    link.lastStatus = link.driver.Read(link.handle, std::span(link.rxBuffer.data(), ReadSize(link)), link.rxCount);
    return link.lastStatus;
}

std::string_view UsbReplyText(const UsbLink& link) {
    const std::string_view received(link.rxBuffer.data(), std::min(link.rxCount, ReadSize(link)));
    return received.substr(0, received.find('\0'));
}

void UsbPurge(UsbLink& link) { link.driver.Purge(link.handle, platform::kFtdiPurgeRx | platform::kFtdiPurgeTx); }

void UsbClose(UsbLink& link) {
    if (!UsbIsOpen(link)) return;
    link.driver.Close(link.handle);
    link.handle = platform::kNoFtdiHandle;
}

}  // namespace usbconsole
