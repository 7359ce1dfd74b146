#pragma once
// The part of a discovery round that asks by address: the request sent to each target in turn, at
// a pace kept on the real clock, since it is the wire, not the program, that must not be flooded.
// Internal to the engine.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/session.h"

class AddpSweep {
public:
    using Clock = std::chrono::steady_clock;

    // Begins a sweep of the session's targets over `socket` with `datagram`; nothing to send when
    // there are no targets, and nothing that can be sent without a socket.
    void Begin(const AddpSession& session, int socket, std::vector<std::uint8_t> datagram);
    // Sends every datagram due by now; true once, when the sweep has ended (its last datagram
    // sent, or at once when there was no socket to send them), false before and after.
    bool SendDue(const AddpSession& session);
    // When the next datagram is due; Clock::time_point::max() when none is left.
    Clock::time_point NextDue() const;

private:
    std::span<const std::uint32_t> m_targets;
    std::size_t m_sent = 0;
    bool m_endToTell = false;
    int m_socket = -1;
    std::chrono::nanoseconds m_interval{};
    Clock::time_point m_start;
    std::vector<std::uint8_t> m_datagram;
};
