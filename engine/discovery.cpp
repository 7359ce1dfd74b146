#include "engine/discovery.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

#include "engine/frames.h"
#include "engine/sockets.h"
#include "engine/sweep.h"
#include "platform/time.h"

namespace {

// A flood must not hold a cycle: a ready socket gives at most this many datagrams per cycle.
constexpr int kDatagramsPerSocketPerCycle = 256;

AddpReplyRecord* NewRecord() {
    auto* record = new (std::nothrow) AddpReplyRecord;
    if (record != nullptr) AddpInitReplyRecord(*record);
    return record;
}

// Past the run's limit an accepted reply is read, counted and let go; false when none was accepted.
bool DropOneReply(AddpSession& session, int socket, const AddpInterface& through) {
    AddpReplyRecord scratch;
    AddpInitReplyRecord(scratch);
    if (AddpReceiveReply(session, socket, through, AddpDiscoveryReply, kAddpEveryModule, scratch) != 0) return false;
    // Only this worker counts; a day of flooding must not wrap the count round to "not live".
    if (session.droppedRecords < std::numeric_limits<int>::max()) ++session.droppedRecords;
    return true;
}

// False when the datagram was not accepted, or there is no record to take it: the rest then
// waits in the socket for the next cycle.
bool QueueOneReply(AddpSession& session, int socket, const AddpInterface& through) {
    AddpReplyRecord* record = NewRecord();
    if (record == nullptr) return false;
    if (AddpReceiveReply(session, socket, through, AddpDiscoveryReply, kAddpEveryModule, *record) != 0 ||
        AddpListAppend(session.queue, reinterpret_cast<std::uintptr_t>(record)) < 0) {
        delete record;
        return false;
    }
    ++session.runRecords;
    return true;
}

}  // namespace

void AddpReadReplies(AddpSession& session, int socket, const AddpInterface& through,
                     platform::Clock::time_point until) {
    for (int read = 0; read < kDatagramsPerSocketPerCycle; ++read) {
        if (read > 0 && platform::Clock::now() >= until) return;
        const bool accepted = session.runRecords < session.recordLimit ? QueueOneReply(session, socket, through)
                                                                       : DropOneReply(session, socket, through);
        if (!accepted) return;
    }
}

void AddpDiscardQueue(AddpSession& session) {
    while (AddpListCount(session.queue) > 0) delete reinterpret_cast<AddpReplyRecord*>(AddpListPopFront(session.queue));
}

namespace {

// A round: the interfaces as they are now, a socket on each, and the request sent through them;
// then, when there are targets, the socket that asks by address and the sweep over them. Sockets
// of an earlier round are closed first, so that its late replies are not taken for this one's.
void StartRound(AddpSession& session, std::vector<int>& sockets, std::vector<AddpInterface>& interfaces,
                AddpSweep& sweep) {
    AddpCloseSockets(sockets);
    interfaces.clear();
    session.runRecords = 0;
    const std::vector<std::uint8_t> request = AddpBuildDiscoveryRequest(session.magic, kAddpEveryModule);
    if (session.askLocal && AddpOpenAllSockets(session, sockets, interfaces))
        AddpSendFrame(session, sockets, request);
    else
        interfaces.clear();
    int asking = -1;
    if (!session.targets.empty() && (asking = AddpOpenSocket(session, 0)) >= 0) {
        // First, so that it is watched however many interfaces there are.
        sockets.insert(sockets.begin(), asking);
        interfaces.insert(interfaces.begin(), AddpInterface{});
    }
    sweep.Begin(session, asking, request);
}

}  // namespace

void AddpDiscoveryWorker(AddpSession& session) {
    std::vector<int> sockets;
    std::vector<AddpInterface> interfaces;
    AddpSweep sweep;
    StartRound(session, sockets, interfaces, sweep);

    std::vector<bool> readable;
    for (;;) {
        // Without a socket this only waits, so that a later round can find an interface come up.
        const auto cycleEnds = platform::Clock::now() + platform::Scaled(AddpDurationOf(session.discoveryPollTimeout));
        const int ready = AddpWaitReadableUntil(sockets, std::min(cycleEnds, sweep.NextDue()), readable);
        if (ready < 0) break;
        if (ready > 0) {
            // A cycle reads for no longer than it would wait, so that a stop is seen in time.
            const auto until = platform::DeadlineAfter(AddpDurationOf(session.discoveryPollTimeout));
            for (std::size_t i = 0; i < sockets.size(); ++i)
                if (readable[i]) AddpReadReplies(session, sockets[i], interfaces[i], until);
            if (AddpListCount(session.queue) > 0)
                platform::PostMessage(session.notifyWindow, session.notifyMessage, AddpNotifyRecords,
                                      session.notifyValue);
        }
        if (sweep.SendDue(session))
            platform::PostMessage(session.notifyWindow, session.notifyMessage, AddpNotifySweepDone,
                                  session.notifyValue);
        if (session.stopEvent.TryWait()) break;
        if (session.askAgain.exchange(false)) StartRound(session, sockets, interfaces, sweep);
    }
    AddpCloseSockets(sockets);
}

int AddpStartDiscovery(AddpHandle handle, platform::WindowHandle window, unsigned message, std::uint32_t value) {
    if (!AddpIsLive(handle) || !platform::IsWindow(window) || message == 0 || handle->running) return -1;
    AddpSession& session = *handle;
    AddpSetStatusOk(session);
    session.notifyWindow = window;
    session.notifyMessage = message;
    session.notifyValue = value;
    session.running = true;
    AddpDiscardQueue(session);
    session.runRecords = 0;
    session.droppedRecords = 0;
    session.askAgain = false;
    // A stop signalled after the last worker had already ended by itself must not end this one.
    session.stopEvent.TryWait();
    try {
        session.workerThread = std::thread(AddpDiscoveryWorker, std::ref(session));
    } catch (const std::system_error&) {
        return -1;
    }
    return 0;
}

int AddpSetDiscoveryTargets(AddpHandle handle, const std::uint32_t* addresses, int count, int rate, int alsoLocal) {
    if (!AddpIsLive(handle) || handle->running || count < 0 || count > kAddpMaxTargets ||
        (addresses == nullptr && count != 0) || rate < 1 || rate > kAddpMaxTargetRate)
        return -1;
    try {
        std::vector<std::uint32_t> targets(addresses, addresses + count);
        handle->targets = std::move(targets);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    handle->targetRate = rate;
    handle->askLocal = count == 0 || alsoLocal != 0;
    return 0;
}

int AddpAskAgain(AddpHandle handle) {
    if (!AddpIsLive(handle) || !handle->running) return -1;
    handle->askAgain = true;
    return 0;
}

void AddpStopDiscovery(AddpHandle handle) {
    if (!AddpIsLive(handle) || !handle->running) return;
    handle->stopEvent.Signal();
    if (handle->workerThread.joinable()) handle->workerThread.join();
    handle->running = false;
}

int AddpGetDroppedCount(AddpHandle handle) {
    if (!AddpIsLive(handle)) return -1;
    return handle->droppedRecords;
}

int AddpGetDeviceCount(AddpHandle handle) {
    if (!AddpIsLive(handle)) return -1;
    return AddpListCount(handle->queue);
}

int AddpGetDevices(AddpHandle handle, AddpDevice* devices, int count) {
    if (!AddpIsLive(handle) || devices == nullptr || count <= 0) return -1;
    int moved = 0;
    while (moved < count) {
        auto* record = reinterpret_cast<AddpReplyRecord*>(AddpListPopFront(handle->queue));
        if (record == nullptr) break;
        std::memcpy(&devices[moved], &record->device, sizeof(AddpDevice));
        delete record;
        ++moved;
    }
    return moved;
}
