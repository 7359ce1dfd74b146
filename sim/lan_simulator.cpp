/*
 * Runs simulated converter modules behind one UDP socket. OpenSocket binds the socket and joins
 * the multicast group, and a worker thread in Work waits on it and on a wake-up pipe. Work logs
 * every datagram and lets Answer queue replies for each module that should hear it. Queued replies
 * wait in a list kept sorted by due time, and SendFrom sends each from the module address the
 * request was sent to, when there was one. Callers read and change modules, the log and the
 * descriptors under m_lock, and Stop joins the worker before the descriptors close.
 */
#include "sim/lan_simulator.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/frames.h"
#include "sim/behaviour.h"
#include "sim/faults.h"
#include "sim/requests.h"

namespace sim {
namespace {

// The group is only listened on: replies go to the requester's own address and port, never to the
// group.
constexpr const char* kGroup = "224.0.5.128";
// Large enough for any UDP datagram over IPv4, so a received datagram always fits the buffer
// whole.
constexpr std::size_t kLargestDatagram = 65536;

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Both addresses are in network order; on false, errno is still set for Reason.
bool Join(int socket, std::uint32_t group, std::uint32_t interface) {
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = group;
    membership.imr_interface.s_addr = interface;
    return setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
}

// Turns a deadline into a relative ppoll timeout; a due time 1.5 s away gives {1, 500000000}, and
// one already past gives zero, so ppoll returns at once.
timespec Until(platform::Clock::time_point due) {
    const auto left = std::max(due - platform::Clock::now(), platform::Clock::duration::zero());
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

// An address that does not parse becomes 0 rather than failing.
void TakeStoredNetwork(const StoredConfiguration& stored, ModuleDescription& module) {
    const StoredNetwork network = stored.Network();
    module.ipAddress = ParseIpv4(network.ipAddress).value_or(0);
    module.subnetMask = ParseIpv4(network.submask).value_or(0);
    module.gateway = ParseIpv4(network.gateway).value_or(0);
    module.dhcpEnabled = network.dhcp;
}

// Only what the request changed: the other stored settings may hold a change from the console
// that this module shows only after a restart.
void StoreChange(const Request& request, const ModuleDescription& module, StoredConfiguration& stored) {
    // A network request overwrites all four stored settings from the module, a DHCP request only
    // the flag; any other request type stores nothing.
    if (request.type == AddpNetworkRequest)
        stored.Change([&](StoredNetwork& network) { network = StoredNetworkOf(module); });
    else if (request.type == AddpDhcpRequest)
        stored.Change([&](StoredNetwork& network) { network.dhcp = module.dhcpEnabled; });
}

// A unicast address a request was sent to; 0 for the group, or when the system did not say.
std::uint32_t AskedAt(std::uint32_t destination) {
    const bool multicast = (ntohl(destination) >> 28) == 0xe;
    return multicast ? 0 : destination;
}

// Leaves destination and ttl as the caller set them (0) when the kernel attaches no IP_PKTINFO or
// IP_TTL message; a negative return is recvmsg's, which on the non-blocking socket includes having
// nothing left to read.
ssize_t ReceiveFrom(int socket, std::vector<std::uint8_t>& buffer, sockaddr_in& source, std::uint32_t& destination,
                    int& ttl) {
    // Room for exactly the two ancillary messages that OpenSocket enables with IP_PKTINFO and
    // IP_RECVTTL.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(int))];
    iovec payload{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_name = &source;
    message.msg_namelen = sizeof source;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t length = recvmsg(socket, &message, 0);
    if (length < 0) return length;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            destination = info.ipi_addr.s_addr;
        } else if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_TTL) {
            std::memcpy(&ttl, CMSG_DATA(header), sizeof ttl);
        }
    return length;
}

}  // namespace

// Writes the addresses as text in the form TakeStoredNetwork parses back.
StoredNetwork StoredNetworkOf(const ModuleDescription& module) {
    return {module.dhcpEnabled, Ipv4Text(module.ipAddress), Ipv4Text(module.subnetMask), Ipv4Text(module.gateway)};
}

// One reply datagram waiting in Work's list until due, then sent once and removed.
struct LanSimulator::Outgoing {
    platform::Clock::time_point due;
    std::vector<std::uint8_t> bytes;
    sockaddr_in destination;
    std::uint32_t from = 0;  // the module's address it was asked at; 0: the system's choice
};

LanSimulator::LanSimulator(LanSimulatorOptions options) : m_options(std::move(options)) {}

// Stop joins the worker before the members it uses are destroyed.
LanSimulator::~LanSimulator() { Stop(); }

// The index is the module's position in m_modules, and nothing removes modules, so an index stays
// valid; requests to an address find the module at its configured address from the start.
std::size_t LanSimulator::AddModule(const ModuleDescription& module, const Faults& faults) {
    std::lock_guard guard(m_lock);
    m_modules.push_back({module, faults, {}, {}, 0, module.ipAddress});
    return m_modules.size() - 1;
}

std::size_t LanSimulator::ModuleCount() const {
    std::lock_guard guard(m_lock);
    return m_modules.size();
}

// m_stopping is reset before the thread starts, so a simulator that was stopped can start again;
// if the thread cannot be created, the socket and pipe are closed again, so Running stays false.
bool LanSimulator::Start(std::string* error) {
    std::string reason;
    if (Running()) {
        reason = "the simulator already runs";
    } else if (OpenSocket(reason)) {
        m_stopping = false;
        try {
            m_worker = std::thread(&LanSimulator::Work, this);
            return true;
        } catch (const std::system_error& failure) {
            reason = std::string("cannot start the worker: ") + failure.what();
            CloseSockets();
        }
    }
    if (error != nullptr) *error = reason;
    return false;
}

bool LanSimulator::OpenSocket(std::string& error) {
    // Non-blocking, so Work's drain loop ends when recvmsg finds nothing left instead of waiting
    // there.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
    if (fd < 0) {
        error = Reason("cannot create a UDP socket");
        return false;
    }
    const int on = 1;
    // Only datagrams for groups this socket joined, on the interfaces it joined them on: another
    // simulator's group memberships must not leak requests into this one.
    const int off = 0;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system pick; the choice is read back with getsockname below.
    local.sin_port = htons(m_options.port);
    // Where a request was sent tells a request to the group from one to a module's address; its TTL
    // is logged, for tests of how far the sender lets it go.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on) != 0) {
        error = Reason("cannot set the socket options");
        close(fd);
        return false;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = Reason(("cannot bind port " + std::to_string(m_options.port)).c_str());
        close(fd);
        return false;
    }
    sockaddr_in bound{};
    socklen_t boundLength = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);

    const std::uint32_t group = *ParseIpv4(kGroup);
    // Unless told otherwise the modules stay on this computer: nobody on the LAN sees them.
    const std::vector<std::uint32_t> joined =
        m_options.interfaces.empty() ? std::vector<std::uint32_t>{htonl(INADDR_LOOPBACK)} : m_options.interfaces;
    // Closing the socket on a failure also drops any memberships already joined on earlier
    // interfaces.
    for (const std::uint32_t interface : joined) {
        if (!Join(fd, group, interface)) {
            error = Reason(("cannot join the group on " + Ipv4Text(interface)).c_str());
            close(fd);
            return false;
        }
    }
    // Lets Stop end a ppoll that waits with no timeout; non-blocking so Stop's write cannot block.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = Reason("cannot create the wake-up pipe");
        close(fd);
        return false;
    }

    // m_socket is set last, under the lock, so Running turns true only once the socket, port and
    // joined list are all in place.
    std::lock_guard guard(m_lock);
    m_socket = fd;
    m_port = ntohs(bound.sin_port);
    m_joined = joined;
    return true;
}

// Each descriptor is set to -1 after closing, so a second call, from a failed Start and then Stop
// or the destructor, closes nothing twice.
void LanSimulator::CloseSockets() {
    std::lock_guard guard(m_lock);
    const auto release = [](int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    };
    release(m_socket);
    release(m_wake[0]);
    release(m_wake[1]);
    m_joined.clear();
}

void LanSimulator::Stop() {
    if (!m_worker.joinable()) return;
    // Set before the wake-up byte is written, so the worker sees it as soon as ppoll returns; the
    // join comes before CloseSockets, so the worker never uses a closed descriptor.
    m_stopping = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake[1], &wake, 1);
    m_worker.join();
    CloseSockets();
}

bool LanSimulator::Running() const {
    std::lock_guard guard(m_lock);
    return m_socket >= 0;
}

std::uint16_t LanSimulator::Port() const {
    std::lock_guard guard(m_lock);
    return m_port;
}

std::vector<std::uint32_t> LanSimulator::JoinedInterfaces() const {
    std::lock_guard guard(m_lock);
    return m_joined;
}

ModuleDescription LanSimulator::Description(std::size_t module) const {
    std::lock_guard guard(m_lock);
    // at throws std::out_of_range for an index AddModule did not give.
    return m_modules.at(module).description;
}

void LanSimulator::SetDescription(std::size_t module, const ModuleDescription& description) {
    std::lock_guard guard(m_lock);
    m_modules.at(module).description = description;
    // Unlike a change accepted through a request, which waits for the next restart, this address
    // answers unicast requests at once.
    m_modules.at(module).liveAddress = description.ipAddress;
}

void LanSimulator::SetFaults(std::size_t module, const Faults& faults) {
    std::lock_guard guard(m_lock);
    m_modules.at(module).faults = faults;
}

void LanSimulator::EndRebootSilence(std::size_t module) {
    std::lock_guard guard(m_lock);
    ModuleState& state = m_modules.at(module);
    // Following the pending boot first matters: otherwise the next request would follow it and set
    // quietUntil again after this reset.
    FollowStoredBoot(state);  // a restart the console made, not followed yet, ends here as well
    state.quietUntil = {};
}

void LanSimulator::KeepSettingsIn(std::size_t module, std::shared_ptr<StoredConfiguration> stored) {
    std::lock_guard guard(m_lock);
    ModuleState& state = m_modules.at(module);
    state.stored = std::move(stored);
    // Boots the configuration already records count as followed, so they bring no silence; stored
    // must not be null, since it is dereferenced here.
    state.bootsFollowed = state.stored->LastBoot().number;
    TakeStoredNetwork(*state.stored, state.description);
    state.liveAddress = state.description.ipAddress;
}

// Followed when the module next hears a request: nothing on the wire shows it sooner.
void LanSimulator::FollowStoredBoot(ModuleState& module) const {
    if (!module.stored) return;
    const Boot boot = module.stored->LastBoot();
    if (boot.number == module.bootsFollowed) return;
    module.bootsFollowed = boot.number;
    TakeStoredNetwork(*module.stored, module.description);
    module.liveAddress = module.description.ipAddress;
    // The silence runs from the boot's own time, so a restart made long ago may already be past
    // its silence; max keeps a longer silence already set.
    module.quietUntil = std::max(module.quietUntil, boot.at + platform::Scaled(m_options.rebootSilence));
}

std::vector<ReceivedDatagram> LanSimulator::Received() const {
    std::lock_guard guard(m_lock);
    return m_log;
}

void LanSimulator::ClearReceived() {
    std::lock_guard guard(m_lock);
    m_log.clear();
}

bool LanSimulator::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock guard(m_lock);
    // Work logs a datagram only after Answer has queued its replies, so a true result means those
    // replies are queued, though maybe not yet sent; a count of 0 returns true at once.
    return m_datagramArrived.wait_for(guard, timeout, [&] { return m_log.size() >= count; });
}

bool LanSimulator::SendRaw(std::span<const std::uint8_t> bytes, std::uint32_t address, std::uint16_t port) {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = address;
    destination.sin_port = htons(port);
    // The lock is held across sendto so that CloseSockets cannot close the socket in the middle; a
    // partial send also returns false.
    std::lock_guard guard(m_lock);
    if (m_socket < 0) return false;
    const ssize_t sent = sendto(m_socket, bytes.data(), bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    return sent == static_cast<ssize_t>(bytes.size());
}

void LanSimulator::Work() {
    // Touched only by this thread, so it needs no lock; answers still here when the loop ends are
    // dropped.
    std::vector<Outgoing> pending;  // in the order they are due
    std::vector<std::uint8_t> buffer(kLargestDatagram);
    while (!m_stopping) {
        pollfd fds[] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        timespec wait{};
        if (!pending.empty()) wait = Until(pending.front().due);
        // Waits forever when nothing is queued, otherwise until the earliest reply is due; EINTR
        // just starts another pass, and any other error ends the worker.
        if (ppoll(fds, 2, pending.empty() ? nullptr : &wait, nullptr) < 0 && errno != EINTR) break;
        // Checked right after waking, so Stop is honoured before any waiting datagram is read.
        if (m_stopping) break;

        if (fds[0].revents & POLLIN) {
            // Several datagrams may be waiting; reading until recvmsg fails empties the socket
            // before the due replies go out.
            for (;;) {
                sockaddr_in source{};
                std::uint32_t destination = 0;
                int ttl = 0;
                const ssize_t length = ReceiveFrom(m_socket, buffer, source, destination, ttl);
                if (length < 0) break;
                ReceivedDatagram datagram{{buffer.begin(), buffer.begin() + length},
                                          source.sin_addr.s_addr,
                                          ntohs(source.sin_port),
                                          platform::Clock::now(),
                                          destination,
                                          ttl};
                if (m_options.onReceived) m_options.onReceived(datagram);
                // Answer runs before the datagram is logged, and the callback before both, so
                // onReceived sees each datagram before any reply exists.
                Answer(datagram, pending);
                {
                    std::lock_guard guard(m_lock);
                    m_log.push_back(std::move(datagram));
                }
                m_datagramArrived.notify_all();
            }
        }

        const auto now = platform::Clock::now();
        // The list is sorted by due time, so the front holds the earliest; sending stops at the
        // first reply not yet due.
        while (!pending.empty() && pending.front().due <= now) {
            SendFrom(m_socket, pending.front());
            pending.erase(pending.begin());
        }
    }
}

// An answer to a request sent to a module's address leaves from that address, as the module's own
// would, also when the computer has several on the link.
void LanSimulator::SendFrom(int socket, const Outgoing& out) {
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec payload{const_cast<std::uint8_t*>(out.bytes.data()), out.bytes.size()};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&out.destination);
    message.msg_namelen = sizeof out.destination;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;
    // With no module address, no control message goes out and the system chooses the source
    // address; otherwise ipi_spec_dst makes that module address the source.
    if (out.from != 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = out.from;
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    sendmsg(socket, &message, 0);
}

void LanSimulator::Answer(const ReceivedDatagram& datagram, std::vector<Outgoing>& pending) {
    // Datagrams that are no request for this magic get no answer but are still logged by Work.
    const std::optional<Request> request = ParseRequest(m_options.magic, datagram.bytes);
    if (!request) return;
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = datagram.sourceAddress;
    destination.sin_port = htons(datagram.sourcePort);

    std::lock_guard guard(m_lock);
    // Computed once under the lock, so every module judges the request against the same set of
    // addresses.
    const std::uint32_t askedAt = AskedAt(datagram.destinationAddress);
    const bool someoneThere = std::any_of(m_modules.begin(), m_modules.end(),
                                          [&](const ModuleState& module) { return module.liveAddress == askedAt; });
    const bool ownAddress = std::find(m_joined.begin(), m_joined.end(), askedAt) != m_joined.end();
    for (ModuleState& module : m_modules) {
        FollowStoredBoot(module);
        if (askedAt != 0 && module.liveAddress != askedAt && (someoneThere || !ownAddress)) continue;
        // Silence is judged by the request's arrival time, not by when the request is handled.
        if (!Hears(module.faults, datagram.sourceAddress) || datagram.arrival < module.quietUntil) continue;
        std::optional<sim::Answer> answer = AnswerRequest(module.description, *request);
        if (!answer) continue;
        // Only an accepted request writes to the stored configuration, and only after the module's
        // description holds the new values.
        if (answer->accepted && module.stored) StoreChange(*request, module.description, *module.stored);
        const auto due = datagram.arrival + platform::Scaled(module.faults.delay);
        // ApplyFaults may turn one answer into several datagrams (copies, a stray one ahead); all
        // share the same due time.
        for (auto& bytes : ApplyFaults(module.faults, m_options.magic, std::move(answer->reply))) {
            // Later answers due at the same moment go after the earlier ones.
            const auto at = std::upper_bound(pending.begin(), pending.end(), due,
                                             [](const auto& time, const Outgoing& out) { return time < out.due; });
            pending.insert(at, Outgoing{due, std::move(bytes), destination, askedAt});
        }
        if (!answer->rebooting) continue;
        // Counted from when the reply is due, not from arrival, so a delayed reply still comes
        // before the silence.
        module.quietUntil = due + platform::Scaled(m_options.rebootSilence);
        if (module.stored) {
            // Recording the new boot number keeps FollowStoredBoot from treating this restart as a
            // new one and setting the silence again.
            module.bootsFollowed = module.stored->Reboot(due);
            TakeStoredNetwork(*module.stored, module.description);
        }
        // Only at a restart does the module become reachable at its new address.
        module.liveAddress = module.description.ipAddress;
    }
}

}  // namespace sim
