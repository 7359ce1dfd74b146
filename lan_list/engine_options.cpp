/*
 * Opens an instance and sets loopback, interfaces and multicast TTL in that order; the first
 * setter returning nonzero stops the rest and the handle is closed.
 */
#include "lan_list/engine_options.h"

namespace lanlist {

AddpHandle OpenEngine(const EngineOptions& options) {
    const AddpHandle handle = AddpOpen(kAddpMagicDigi);
    std::vector<const char*> names;
    // The pointers borrow the strings of options, which stay alive through the calls below.
    for (const std::string& name : options.interfaces) names.push_back(name.c_str());
    if (AddpSetLoopbackOnly(handle, options.loopbackOnly ? 1 : 0) != 0 ||
        AddpSetInterfaces(handle, names.data(), static_cast<int>(names.size())) != 0 ||
        AddpSetMulticastTtl(handle, options.multicastTtl) != 0) {
        AddpClose(handle);
        return nullptr;
    }
    return handle;
}

}  // namespace lanlist
