// An instance's life: opening builds its session, closing stops its discovery run first. Kept
// above both so that neither the session nor the run needs the other's functions.

#include <new>

#include "engine/discovery.h"
#include "engine/session.h"
#include "platform/sockets_library.h"
#include "text/ipv4.h"

namespace {
constexpr std::string_view kGroupAddress = "224.0.5.128";
}  // namespace

AddpHandle AddpOpen(std::uint32_t magic) {
    if (magic == 0) return nullptr;
    if (!platform::SocketsStartup()) return nullptr;

    auto* session = new (std::nothrow) AddpSession;
    if (session == nullptr) {
        platform::SocketsCleanup();
        return nullptr;
    }
    session->magic = magic;
    AddpSetStatusOk(*session);
    session->groupAddress = *text::ParseIpv4(kGroupAddress);

    session->queue = AddpListCreate();
    if (session->queue == nullptr) {
        delete session;
        platform::SocketsCleanup();
        return nullptr;
    }
    if (AddpListAppend(AddpRegistry(), reinterpret_cast<std::uintptr_t>(session)) < 0) {
        AddpListDestroy(session->queue);
        delete session;
        platform::SocketsCleanup();
        return nullptr;
    }
    return session;
}

void AddpClose(AddpHandle handle) {
    if (!AddpIsLive(handle)) return;
    AddpStopDiscovery(handle);
    AddpListRemove(AddpRegistry(), reinterpret_cast<std::uintptr_t>(handle));
    AddpDiscardQueue(*handle);
    AddpListDestroy(handle->queue);
    delete handle;
    platform::SocketsCleanup();
}
