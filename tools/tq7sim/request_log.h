#pragma once
// tq7sim's request log: one line for each datagram that reaches the modules, so that a script can
// see what a program sent them.

#include <cstdint>
#include <string>

#include "sim/lan_simulator.h"

namespace tq7sim {

// The request, the MAC it addresses, the settings it carries and its sender, e.g.
// "request network 00:40:9d:01:02:03 10.0.0.5 255.255.255.0 10.0.0.1 from 10.0.0.1". Never the
// password. A datagram that is no request of `magic` is logged by its size alone.
std::string RequestLogLine(std::uint32_t magic, const sim::ReceivedDatagram& datagram);

}  // namespace tq7sim
