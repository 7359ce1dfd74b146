/*
 * Turns one received datagram into one log line, always ending with its sender's address. A
 * datagram that ParseRequest rejects for `magic` is given by its byte count. A parsed request is
 * named by its type with its target MAC, and the network and dhcp types also show the settings
 * they carry.
 */
#include "tools/tq7sim/request_log.h"

#include <optional>

#include "sim/requests.h"

namespace tq7sim {

std::string RequestLogLine(std::uint32_t magic, const sim::ReceivedDatagram& datagram) {
    const std::string from = " from " + sim::Ipv4Text(datagram.sourceAddress);
    const std::optional<sim::Request> request = sim::ParseRequest(magic, datagram.bytes);
    // A rejected datagram has no target MAC, so only its size and sender can be shown.
    if (!request) return "datagram of " + std::to_string(datagram.bytes.size()) + " bytes, no request," + from;
    const std::string mac = sim::MacText(request->target);
    switch (request->type) {
        case 1: return "request discovery " + mac + from;
        case 3:
            return "request network " + mac + ' ' + sim::Ipv4Text(request->ipAddress) + ' ' +
                   sim::Ipv4Text(request->subnetMask) + ' ' + sim::Ipv4Text(request->gateway) + from;
        case 5: return "request reboot " + mac + from;
        case 7: return "request dhcp " + mac + (request->dhcpFlag != 0 ? " on" : " off") + from;
    }
    // ParseRequest knows no other type; should it learn one, its requests are not taken for another.
    return "request of type " + std::to_string(request->type) + ' ' + mac + from;
}

}  // namespace tq7sim
