/*
 * Gives the tests a UDP client that talks to a multicast group over the loopback interface only,
 * and decodes what comes back. The constructor binds to the given address with a port the kernel
 * picks, then reads the address and port back. SendToGroup stamps the send time, and Receive
 * subtracts that stamp, so each Datagram carries its delay since the latest send.
 * ReceiveUntilQuiet repeats Receive until one whole wait passes with nothing. Decode hands the
 * bytes to the engine's reply parser.
 */
#include "tests/sim/loopback.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace simtest {

LoopbackClient::LoopbackClient(const char* address) {
    // SOCK_CLOEXEC keeps programs that the tests exec from inheriting this socket.
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    // sin_port stays 0, so bind lets the kernel choose a free port, and getsockname below reads it
    // back into m_port.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address, &local.sin_addr);
    in_addr loopback{};
    inet_pton(AF_INET, "127.0.0.1", &loopback);
    // Time-to-live 0: looped back to this host's members of the group, never put on a wire.
    const int ttl = 0;
    socklen_t length = sizeof local;
    // Any failing step throws, and the message names the address that was asked for.
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback) != 0 ||
        setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        throw std::runtime_error(std::string("cannot set up a client socket on ") + address);
    m_address = local.sin_addr.s_addr;
    m_port = ntohs(local.sin_port);
}

LoopbackClient::~LoopbackClient() {
    if (m_socket >= 0) close(m_socket);
}

void LoopbackClient::SendToGroup(std::span<const std::uint8_t> bytes, std::uint16_t port) {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    inet_pton(AF_INET, "224.0.5.128", &group.sin_addr);
    group.sin_port = htons(port);
    // The stamp is taken before sendto, so a reply's elapsed time includes the send itself.
    m_sent = std::chrono::steady_clock::now();
    if (sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&group), sizeof group) !=
        static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot send to the group");
}

std::optional<Datagram> LoopbackClient::Receive(std::chrono::milliseconds timeout) {
    pollfd fd{m_socket, POLLIN, 0};
    // A timeout (0) and a poll error (negative) both give nullopt, so a caller cannot tell them
    // apart.
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    // 65536 bytes holds any UDP datagram, so recv never cuts one short.
    std::vector<std::uint8_t> buffer(65536);
    const ssize_t length = recv(m_socket, buffer.data(), buffer.size(), 0);
    if (length < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return Datagram{std::move(buffer), std::chrono::steady_clock::now() - m_sent};
}

std::vector<Datagram> LoopbackClient::ReceiveUntilQuiet(std::chrono::milliseconds quiet) {
    std::vector<Datagram> datagrams;
    while (auto datagram = Receive(quiet)) datagrams.push_back(std::move(*datagram));
    return datagrams;
}

std::optional<AddpReplyRecord> Decode(std::uint16_t type, std::span<const std::uint8_t> bytes) {
    AddpReplyRecord record;
    AddpInitReplyRecord(record);
    // A failed parse gives nullopt rather than the partly filled record.
    if (!AddpParseReply(kAddpMagicDigi, type, bytes, record)) return std::nullopt;
    return record;
}

}  // namespace simtest
