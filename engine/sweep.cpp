/*
 * Paces the by-address requests of a round. Begin records the targets, the datagram and a start
 * time. The caller then calls SendDue, which sends whatever the elapsed time allows, and NextDue,
 * which tells it when to wake next.
 */
#include "engine/sweep.h"

#include "engine/sockets.h"

void AddpSweep::Begin(const AddpSession& session, int socket, std::vector<std::uint8_t> datagram) {
    // Without a socket the target list stays empty, so SendDue sends nothing and reports the end
    // at once.
    m_targets = socket < 0 ? std::span<const std::uint32_t>() : std::span<const std::uint32_t>(session.targets);
    m_sent = 0;
    m_endToTell = !session.targets.empty();
    m_socket = socket;
    m_interval = std::chrono::nanoseconds(std::chrono::seconds(1)) / session.targetRate;
    m_start = Clock::now();
    m_datagram = std::move(datagram);
}

bool AddpSweep::SendDue(const AddpSession& session) {
    // Datagram i is due at start + i intervals: a late wake-up catches up, the pace stays the same.
    const auto due = static_cast<std::size_t>((Clock::now() - m_start) / m_interval) + 1;
    // At 5 ms per datagram, 12 ms after the start due is 12 / 5 + 1 = 3, so the first three
    // targets go out.
    for (; m_sent < m_targets.size() && m_sent < due; ++m_sent)
        AddpSendFrameTo(session, m_socket, m_targets[m_sent], m_datagram);
    if (m_sent < m_targets.size() || !m_endToTell) return false;
    m_endToTell = false;
    return true;
}

AddpSweep::Clock::time_point AddpSweep::NextDue() const {
    if (m_sent == m_targets.size()) return Clock::time_point::max();
    return m_start + m_interval * static_cast<std::int64_t>(m_sent);
}
