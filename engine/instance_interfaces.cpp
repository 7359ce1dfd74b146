// Each instance's choice of the local interfaces it sends through, kept apart from the listing of
// the system's interfaces, which knows no instance.

#include <algorithm>

#include "engine/local_interfaces.h"
#include "engine/session.h"

int AddpGetLocalInterfaces(AddpHandle handle, AddpInterface* interfaces, int capacity) {
    if (!AddpIsLive(handle) || interfaces == nullptr || capacity <= 0) return -1;
    return AddpCopyInterfaces(AddpLocalInterfaces(handle->interfaceChoice), interfaces, capacity);
}

// The worker reads the choice, so it changes only while no run is running.
int AddpSetLoopbackOnly(AddpHandle handle, int on) {
    if (!AddpIsLive(handle) || handle->running) return -1;
    handle->interfaceChoice.loopbackOnly = on != 0;
    return 0;
}

int AddpSetInterfaces(AddpHandle handle, const char* const* names, int count) {
    if (!AddpIsLive(handle) || handle->running) return -1;
    if (count < 0 || count > kAddpMaxInterfaces || (names == nullptr && count != 0)) return -1;
    if (std::any_of(names, names + count, [](const char* name) { return name == nullptr; })) return -1;
    handle->interfaceChoice.names.assign(names, names + count);
    return 0;
}
