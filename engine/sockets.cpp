/*
 * Opens and drives the UDP sockets the engine talks through. Each socket is bound to one local
 * address, multicasts through it with the session's TTL, does not block, and reports the
 * destination address of every datagram it receives. Callers open sockets, send the frame to the
 * group or to one address, wait with AddpWaitReadable until any socket is readable, then read one
 * reply at a time with AddpReceiveReply. AddpReceiveReply parses and filters each reply and stamps
 * it with the interface that heard it. A single wait watches at most kAddpMaxSockets sockets.
 */
#include "engine/sockets.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/local_interfaces.h"
#include "platform/time.h"

namespace {

// Room for a burst of about a thousand replies arriving before the worker drains them.
constexpr int kBurstReceiveBuffer = 4 * 1024 * 1024;

void AskForBurstBuffer(int socket) {
    int size = kBurstReceiveBuffer;
    // The forced size can exceed the system's cap but may be denied; the plain request is then
    // clamped by the system. Neither result is checked, and the socket keeps whatever size it
    // gets.
    if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// The local address a datagram was sent to; 0 when the system did not say.
std::uint32_t ArrivedAt(msghdr& message) {
    // Only the IP_PKTINFO message, which AddpOpenSocket asks for, is read. It is copied out
    // because CMSG_DATA need not be aligned for in_pktinfo.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            return info.ipi_addr.s_addr;
        }
    return 0;
}

}  // namespace

std::chrono::nanoseconds AddpDurationOf(const timeval& timeout) {
    // The default {0, 200000} gives 200 ms.
    return std::chrono::seconds(timeout.tv_sec) + std::chrono::microseconds(timeout.tv_usec);
}

int AddpOpenSocket(const AddpSession& session, std::uint32_t localAddress) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return -1;

    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Address 0 binds to any local address and leaves the multicast interface to the system. The
    // port stays 0, so the system picks one.
    local.sin_addr.s_addr = localAddress;
    in_addr interface {};
    interface.s_addr = localAddress;
    const int ttl = session.multicastTtl;
    int nonBlocking = 1;
    // Where a reply arrived tells the interface that heard it when the system chose the route.
    const int packetInfo = 1;
    // Any failing step closes the descriptor, so a caller never receives a half-set-up socket.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &packetInfo, sizeof packetInfo) != 0 ||
        ioctl(fd, FIONBIO, &nonBlocking) != 0) {
        close(fd);
        return -1;
    }
    AskForBurstBuffer(fd);
    return fd;
}

bool AddpOpenSockets(const AddpSession& session, std::span<const std::uint32_t> addresses, std::vector<int>& sockets) {
    sockets.clear();
    // Opens at most kAddpMaxSockets sockets. One failure closes every socket opened so far, and an
    // empty address list also returns false.
    for (const std::uint32_t address : addresses.first(std::min(addresses.size(), kAddpMaxSockets))) {
        const int fd = AddpOpenSocket(session, address);
        if (fd < 0) {
            AddpCloseSockets(sockets);
            return false;
        }
        sockets.push_back(fd);
    }
    return !sockets.empty();
}

bool AddpOpenAllSockets(const AddpSession& session, std::vector<int>& sockets, std::vector<AddpInterface>& interfaces) {
    interfaces = AddpLocalInterfaces(session.interfaceChoice);
    // Trimmed to the same cap as the sockets, so interfaces[i] stays paired with sockets[i], which
    // AddpQuery relies on.
    if (interfaces.size() > kAddpMaxSockets) interfaces.resize(kAddpMaxSockets);
    std::vector<std::uint32_t> addresses;
    for (const AddpInterface& interface : interfaces) addresses.push_back(interface.address);
    return AddpOpenSockets(session, addresses, sockets);
}

void AddpCloseSockets(std::vector<int>& sockets) {
    for (const int fd : sockets) close(fd);
    sockets.clear();
}

bool AddpSendFrameTo(const AddpSession& session, int socket, std::uint32_t address,
                     std::span<const std::uint8_t> datagram) {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = address;
    destination.sin_port = htons(session.port);
    ssize_t bytes;
    // A signal retries the send; a short send counts as a failure.
    do {
        bytes = sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                       sizeof destination);
    } while (bytes < 0 && errno == EINTR);
    return bytes == static_cast<ssize_t>(datagram.size());
}

int AddpSendFrame(const AddpSession& session, std::span<const int> sockets, std::span<const std::uint8_t> datagram) {
    std::size_t sent = 0;
    // After a failure the remaining sockets are still tried; 0 only when every socket sent.
    for (const int fd : sockets) sent += AddpSendFrameTo(session, fd, session.groupAddress, datagram) ? 1 : 0;
    return sent == sockets.size() ? 0 : -1;
}

int AddpWaitReadable(std::span<const int> sockets, const timeval& timeout, std::vector<bool>& readable) {
    // The timeout becomes an absolute deadline, so the retries after a signal below do not start
    // it again.
    return AddpWaitReadableUntil(sockets, platform::Clock::now() + platform::Scaled(AddpDurationOf(timeout)), readable);
}

int AddpWaitReadableUntil(std::span<const int> sockets, platform::Clock::time_point deadline,
                          std::vector<bool>& readable) {
    // Sockets past the cap are not watched and stay marked unreadable.
    const std::size_t watched = std::min(sockets.size(), kAddpMaxSockets);
    pollfd fds[kAddpMaxSockets];
    for (std::size_t i = 0; i < watched; ++i) fds[i] = pollfd{sockets[i], POLLIN, 0};

    // A signal that interrupts the wait is no failure: wait on for what is left of it.
    int ready;
    do {
        const auto left =
            std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - platform::Clock::now()),
                     std::chrono::nanoseconds::zero());
        // Splits the nanoseconds left: 1.25 s gives {1, 250000000}. A passed deadline gives zero,
        // a poll that does not wait.
        const timespec limit{static_cast<time_t>(left.count() / 1'000'000'000),
                             static_cast<long>(left.count() % 1'000'000'000)};
        ready = ppoll(fds, watched, &limit, nullptr);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return -1;
    readable.assign(sockets.size(), false);
    // POLLERR counts as readable, so the pending error is taken by recvmsg, which then fails,
    // rather than the socket being polled again and again.
    for (std::size_t i = 0; i < watched; ++i) readable[i] = (fds[i].revents & (POLLIN | POLLERR)) != 0;
    // 0 means the wait timed out with nothing readable.
    return ready;
}

int AddpReceiveReply(const AddpSession& session, int socket, const AddpInterface& through, std::uint16_t expectedType,
                     const std::uint8_t macFilter[6], AddpReplyRecord& record) {
    std::uint8_t buffer[kAddpReceiveBufferSize];
    sockaddr_in sender{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    iovec payload{buffer, sizeof buffer};
    msghdr message{};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC reports the datagram's real length, so one too long for the buffer is noticed.
    ssize_t length;
    do {
        length = recvmsg(socket, &message, MSG_TRUNC);
    } while (length < 0 && errno == EINTR);
    // Empty datagrams and datagrams longer than the buffer are rejected.
    if (length <= 0 || static_cast<std::size_t>(length) > sizeof buffer) return -1;

    if (!AddpParseReply(session.magic, expectedType, std::span(buffer, static_cast<std::size_t>(length)), record))
        return -1;
    // A reply without a MAC cannot be checked against the filter.
    if (!(record.device.present & AddpPresentMac)) return -1;
    // The every-module filter accepts any MAC.
    if (!AddpIsEveryModule(macFilter) && std::memcmp(macFilter, record.device.mac, 6) != 0) return -1;

    AddpInterface heardBy = through;
    // Address 0 marks the socket that asks by address. The interface is then found from where the
    // reply arrived, and the address that answered is kept as askedAt.
    if (through.address == 0) {
        heardBy = AddpInterfaceOf(ArrivedAt(message));
        record.device.askedAt = sender.sin_addr.s_addr;
    }
    record.device.localAddress = heardBy.address;
    std::memcpy(record.device.interfaceName, heardBy.name, sizeof record.device.interfaceName);
    record.device.interfacePrefixLength = heardBy.prefixLength;
    return 0;
}
