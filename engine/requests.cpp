/*
 * Carries out the requests aimed at one converter: the discovery query, reboot, and the network
 * and DHCP settings. Each public entry checks the handle and arguments, resets the status to Ok,
 * builds its datagram and passes it to Configure. Configure picks the sending interface, or the
 * socket that asks by address when requestAddress is set, and AddpExchange then sends once and
 * waits, bounded by the session's deadline. AddpQuery instead sends through every interface, or to
 * the request address, and polls all its sockets until the MAC's reply arrives. The status changes
 * only when a reply comes; on every -1 path it stays Ok.
 */
#include "engine/requests.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/local_interfaces.h"
#include "engine/sockets.h"
#include "platform/time.h"

namespace {

// Example: 3000 ms is stored as -30,000,000; negated and times 100 it gives 3,000,000,000 ns, a
// deadline 3 s from now.
platform::Clock::time_point ArmDeadline(const AddpSession& session) {
    // The deadline is kept as a relative time in 100 ns units, negative as a waitable timer takes it.
    return platform::DeadlineAfter(std::chrono::nanoseconds(-session.requestDeadline * 100));
}

// Checked only after each wait, so a request can run past the deadline by up to one poll timeout,
// 200 ms by default.
bool Passed(platform::Clock::time_point deadline) { return platform::Clock::now() >= deadline; }

// Sends the request and hands its reply's result back: the converter's result flag, with its
// error code and message as the status; -1 when no reply came.
int Configure(AddpSession& session, const std::uint8_t mac[6], std::uint16_t replyType,
              const std::vector<std::uint8_t>& datagram) {
    // Asked at an address, the system's routes choose the interface.
    AddpInterface through{};
    // With a request address, `through` stays zeroed, which AddpExchange takes as asking by
    // address. Choosing may itself send a query and spend up to one deadline before the request
    // goes out.
    if (datagram.empty() || (session.requestAddress == 0 && !AddpChooseInterface(session, mac, through))) return -1;

    AddpReplyRecord record;
    AddpInitReplyRecord(record);
    // A timeout leaves the status as the caller set it, Ok.
    if (AddpExchange(session, through, replyType, mac, datagram, record) != 0) return -1;
    AddpSetStatus(session, record.errorCode, record.resultMessage);
    // The converter's own result flag is returned, not the 0 of a completed exchange.
    return record.resultFlag;
}

// The password must be present and short enough for the engine to send, even for a reboot.
bool ConfigurationArgumentsUsable(AddpHandle handle, const std::uint8_t mac[6], const char* password) {
    return AddpIsLive(handle) && mac != nullptr && AddpIsUsablePassword(password);
}

// Sends the datagram to the request address over the socket that asks by address, or else to the
// group through every interface; false, with no socket left open, when none could be opened.
bool OpenAndSend(AddpSession& session, std::span<const std::uint8_t> datagram, std::vector<int>& sockets,
                 std::vector<AddpInterface>& interfaces) {
    if (session.requestAddress == 0) {
        // A failed send on some of the sockets is not checked; every opened socket is still waited
        // on.
        if (!AddpOpenAllSockets(session, sockets, interfaces)) return false;
        AddpSendFrame(session, sockets, datagram);
        return true;
    }
    // Bound to address 0, the socket lets the system's routes choose the interface.
    const int asking = AddpOpenSocket(session, 0);
    if (asking < 0) return false;
    sockets = {asking};
    // One zeroed interface paired with the one socket, so AddpReceiveReply sees address 0 and
    // looks up the interface that heard the reply from its arrival address.
    interfaces = {AddpInterface{}};
    AddpSendFrameTo(session, asking, session.requestAddress, datagram);
    return true;
}

}  // namespace

int AddpQuery(AddpSession& session, const std::uint8_t mac[6], AddpReplyRecord& record) {
    // The every-module MAC is refused: the filter would accept any converter, and the query stops
    // at the first reply.
    if (AddpIsEveryModule(mac)) return -1;
    std::vector<int> sockets;
    std::vector<AddpInterface> interfaces;
    if (!OpenAndSend(session, AddpBuildDiscoveryRequest(session.magic, mac), sockets, interfaces)) return -1;

    const auto deadline = ArmDeadline(session);
    std::vector<bool> readable;
    int result = -1;
    for (;;) {
        // A failed wait ends the query with -1; the sockets are still closed below.
        if (AddpWaitReadable(sockets, session.requestPollTimeout, readable) < 0) break;
        // Each readable socket gives at most one datagram per round. The record is reset before
        // every attempt, so a rejected datagram leaves no fields behind, and the loop stops at the
        // first accepted reply.
        for (std::size_t i = 0; i < sockets.size() && result != 0; ++i) {
            if (!readable[i]) continue;
            AddpResetReplyRecord(record);
            if (AddpReceiveReply(session, sockets[i], interfaces[i], AddpDiscoveryReply, mac, record) == 0) result = 0;
        }
        if (result == 0 || Passed(deadline)) break;
    }
    AddpCloseSockets(sockets);
    return result;
}

bool AddpChooseInterface(AddpSession& session, const std::uint8_t mac[6], AddpInterface& through) {
    if (AddpIsEveryModule(mac)) return false;
    const std::vector<AddpInterface> interfaces = AddpLocalInterfaces(session.interfaceChoice);
    // With one interface there is nothing to choose, and no query is sent.
    if (interfaces.size() == 1) {
        through = interfaces.front();
        return true;
    }
    if (interfaces.empty()) return false;
    AddpReplyRecord record;
    AddpInitReplyRecord(record);
    // With several, the query finds out which interface heard the converter; that costs up to one
    // deadline.
    if (AddpQuery(session, mac, record) != 0) return false;
    // These fields were set by AddpReceiveReply from the interface whose socket received the
    // reply.
    through.address = record.device.localAddress;
    std::memcpy(through.name, record.device.interfaceName, sizeof through.name);
    through.prefixLength = record.device.interfacePrefixLength;
    return true;
}

int AddpExchange(AddpSession& session, const AddpInterface& through, std::uint16_t expectedType,
                 const std::uint8_t mac[6], std::span<const std::uint8_t> datagram, AddpReplyRecord& record) {
    // Address 0 binds to any address; the frame then goes to the request address by unicast.
    // Otherwise it goes to the group through this interface.
    const int socket = AddpOpenSocket(session, through.address);
    if (socket < 0) return -1;
    const int sockets[] = {socket};
    if (through.address == 0)
        AddpSendFrameTo(session, socket, session.requestAddress, datagram);
    else
        AddpSendFrame(session, sockets, datagram);

    const auto deadline = ArmDeadline(session);
    std::vector<bool> readable;
    int result = -1;
    for (;;) {
        const int ready = AddpWaitReadable(sockets, session.requestPollTimeout, readable);
        if (ready < 0) break;
        AddpResetReplyRecord(record);
        // Replies that are rejected, such as a wrong type or another MAC, keep the loop waiting
        // until the deadline.
        if (ready > 0 && AddpReceiveReply(session, socket, through, expectedType, mac, record) == 0) {
            result = 0;
            break;
        }
        if (Passed(deadline)) break;
    }
    // The socket is closed on every path once it has been opened.
    close(socket);
    return result;
}

int AddpSetMulticastTtl(AddpHandle handle, int ttl) {
    // Sockets take the TTL when they open, so, like the interface choice, it is refused while a
    // run is running; the range is that of the IP TTL byte.
    if (!AddpIsLive(handle) || handle->running || ttl < 1 || ttl > 255) return -1;
    handle->multicastTtl = ttl;
    return 0;
}

int AddpSetRequestAddress(AddpHandle handle, std::uint32_t address) {
    if (!AddpIsLive(handle)) return -1;
    // 0 sends later requests to the group again.
    handle->requestAddress = address;
    return 0;
}

int AddpSetRequestDeadline(AddpHandle handle, int milliseconds) {
    if (!AddpIsLive(handle) || milliseconds <= 0) return -1;
    // Converts to negative 100 ns units: 1500 ms becomes -15,000,000. The 64-bit product cannot
    // overflow even for the largest int.
    handle->requestDeadline = -std::int64_t{milliseconds} * 10'000;
    return 0;
}

int AddpQueryDevice(AddpHandle handle, const std::uint8_t mac[6], AddpDevice* device) {
    if (!AddpIsLive(handle) || mac == nullptr || device == nullptr) return -1;
    // AddpQuery sets no status, so the status stays Ok even when no reply comes.
    AddpSetStatusOk(*handle);
    AddpReplyRecord record;
    AddpInitReplyRecord(record);
    const int result = AddpQuery(*handle, mac, record);
    // The caller's device is written only on success and is left untouched otherwise.
    if (result == 0) std::memcpy(device, &record.device, sizeof(AddpDevice));
    return result;
}

int AddpReboot(AddpHandle handle, const std::uint8_t mac[6], const char* password) {
    if (!ConfigurationArgumentsUsable(handle, mac, password)) return -1;
    AddpSetStatusOk(*handle);
    return Configure(*handle, mac, AddpRebootReply, AddpBuildRebootRequest(handle->magic, mac, password));
}

int AddpSetNetwork(AddpHandle handle, const std::uint8_t mac[6], std::uint32_t ipAddress, std::uint32_t subnetMask,
                   std::uint32_t gateway, const char* password) {
    if (!ConfigurationArgumentsUsable(handle, mac, password)) return -1;
    AddpSetStatusOk(*handle);
    return Configure(*handle, mac, AddpNetworkReply,
                     AddpBuildNetworkRequest(handle->magic, mac, ipAddress, subnetMask, gateway, password));
}

int AddpSetDhcp(AddpHandle handle, const std::uint8_t mac[6], std::uint8_t dhcpFlag, const char* password) {
    if (!ConfigurationArgumentsUsable(handle, mac, password)) return -1;
    AddpSetStatusOk(*handle);
    return Configure(*handle, mac, AddpDhcpReply, AddpBuildDhcpRequest(handle->magic, mac, dhcpFlag, password));
}
