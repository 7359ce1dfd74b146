#pragma once
// A USB link to one converter: the converter's FTDI bridge, opened when a session connects and
// closed by whoever ends it, with what the exchanges over it leave behind. Each client owns its
// links: the Configuration via USB window one for its whole life, tq7ctl one per command. A link
// has no lock: one thread uses it at a time (in the window, the modal progress panel keeps the
// user-interface thread off it while a worker runs).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ftdi.h"

namespace usbconsole {

inline constexpr std::uint32_t kRxBufferSize = 6000;
// vendor 0x0403, product 0x6009: the converter's bridge
inline constexpr std::uint32_t kConverterDeviceId = 0x04036009;

// Error states the console exchanges and the window act on.
inline constexpr std::int32_t kNoError = 0;
inline constexpr std::int32_t kLinkFailed = 1;  // the link or the login failed, or nothing to work on
inline constexpr std::int32_t kSetRefused = 2;  // the converter answered a "set" command with an error

struct UsbLink {
    // Over the system's driver (platform::SystemFtdiDriver), or over `driver`, which must outlive
    // the link.
    UsbLink();
    explicit UsbLink(platform::FtdiDriver& through) : driver(through) {}
    // It holds the device: a copy would close it a second time.
    UsbLink(const UsbLink&) = delete;
    UsbLink& operator=(const UsbLink&) = delete;
    // A link that goes away leaves no converter held; like the window's Close, without a logout.
    ~UsbLink();

    platform::FtdiDriver& driver;
    platform::FtdiHandle handle = platform::kNoFtdiHandle;  // kNoFtdiHandle: not open
    platform::FtdiStatus lastStatus = platform::FtdiStatus::kOk;
    std::int32_t errorState = kNoError;

    // Used at the next open, as the driver's codes; latched from the window's lists.
    std::uint32_t baudRate = 9600;
    std::uint32_t wordLength = platform::kFtdiWordLength8;
    std::uint32_t stopBits = platform::kFtdiStopBits1;
    std::uint32_t parity = platform::kFtdiParityNone;

    // One byte more than a read may fill, and that byte is never written: a full buffer still
    // ends in NUL for code that takes the reply as text.
    std::array<char, kRxBufferSize + 1> rxBuffer{};
    std::uint32_t rxSize = kRxBufferSize;  // bytes each read asks for; never more than kRxBufferSize
    std::uint32_t rxCount = 0;             // bytes the last read delivered

    std::vector<platform::FtdiDeviceNode> deviceNodes;  // of the last enumeration that found devices
    std::uint32_t deviceCount = 0;                      // length of the driver's list
};

bool UsbIsOpen(const UsbLink& link);

// Zeroes the bytes a read may fill.
void ClearReceiveBuffer(UsbLink& link);

// One read of rxSize bytes into rxBuffer: returns when they have all arrived or the read time-out
// has run out, whichever comes first. Stores the result in lastStatus and the count in rxCount.
// Blocks; the caller clears the buffer first when it takes the reply as text.
platform::FtdiStatus UsbRead(UsbLink& link);

// The reply of the last read as text: the bytes received, up to the first NUL, never more than
// rxCount. Valid until the next read.
std::string_view UsbReplyText(const UsbLink& link);

// Discards what waits in the driver's receive and transmit buffers. The result is not kept.
void UsbPurge(UsbLink& link);

// Closes the link; a link that is not open is left alone. The result is not kept.
void UsbClose(UsbLink& link);

}  // namespace usbconsole
