#include <algorithm>
#include <string>

#include "text/latin1.h"
#include "usb_console/exchanges.h"
#include "usb_console/io.h"
#include "usb_console/link.h"

namespace usbconsole {

namespace {

constexpr std::string_view kRestartLine = "boot action=r\n";
// What the restart and set checks look at; a longer reply is not read further.
constexpr std::size_t kExaminedLength = 170;
// The reply opens with the echo of the command, whose start is not looked at.
constexpr std::size_t kSetEchoLength = 20;

std::int32_t Fail(UsbLink& link) {
    link.errorState = kLinkFailed;
    return link.errorState;
}

// The bytes after the echo, as text up to the first NUL.
std::string_view SetAnswer(const UsbLink& link) {
    const std::string_view received(link.rxBuffer.data(), std::min(link.rxCount, kRxBufferSize));
    if (received.size() <= kSetEchoLength) return {};
    const std::string_view answer = received.substr(kSetEchoLength, kExaminedLength);
    return answer.substr(0, answer.find('\0'));
}

// From "error" to the end of the line after it, where the converter's explanation ends; when the
// answer stops before that, all that is left of it.
std::string_view RefusalText(std::string_view answer, std::size_t at) {
    const std::size_t lineFeed = answer.find('\n', at);
    const std::size_t end =
        lineFeed == std::string_view::npos ? answer.size() : std::min(answer.find('\r', lineFeed), answer.size());
    return answer.substr(at, end - at);
}

// The converter's words of refusal in a set command's answer; empty when it did not refuse.
std::string_view Refusal(std::string_view answer) {
    const std::size_t at = answer.find("error");
    return at == std::string_view::npos ? std::string_view() : RefusalText(answer, at);
}

}  // namespace

std::int32_t ConsoleRestart(UsbLink& link, ConsoleEvents& events) {
    if (!UsbWriteCommand(link, kRestartLine) || !UsbReadReply(link)) return Fail(link);
    const std::string_view reply = UsbReplyText(link).substr(0, kExaminedLength);
    link.errorState = reply.find("Error") != std::string_view::npos ? kLinkFailed : kNoError;
    events.Log(reply);
    return link.errorState;
}

SetReply ConsoleSendSet(UsbLink& link, ConsoleEvents& events, std::string_view command) {
    UsbWriteCommand(link, command);
    if (!platform::IsOk(link.lastStatus) || !UsbReadReply(link)) return {Fail(link), {}};
    const std::string_view answer = SetAnswer(link);
    const std::string_view refusal = Refusal(answer);
    if (refusal.empty()) {
        link.errorState = kNoError;
    } else {
        link.errorState = kSetRefused;
        events.Tell(NoticeKind::kRefused, text::Latin1ToUtf8(refusal));
    }
    events.Log(answer);
    return {link.errorState, std::string(refusal)};
}

std::optional<std::string> ConsoleShow(UsbLink& link, std::string_view command) {
    if (!UsbWriteCommand(link, std::string(command) + '\n') || !UsbReadReply(link)) {
        Fail(link);
        return std::nullopt;
    }
    return std::string(UsbReplyText(link));
}

}  // namespace usbconsole
