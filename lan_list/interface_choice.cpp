/*
 * Asks the engine for its usable interfaces and checks the named ones against them, returning the
 * problem as a sentence for the user, or an empty string when there is none.
 */
#include "lan_list/interface_choice.h"

#include <algorithm>

#include "engine/addp.h"

namespace lanlist {

std::vector<std::string> UsableInterfaceNames() {
    AddpInterface interfaces[kAddpMaxInterfaces];
    const int count = AddpGetUsableInterfaces(interfaces, kAddpMaxInterfaces);
    std::vector<std::string> names;
    // A name reported twice is kept once, at its first place, so the system's order holds.
    for (int i = 0; i < count; ++i)
        if (std::find(names.begin(), names.end(), interfaces[i].name) == names.end())
            names.emplace_back(interfaces[i].name);
    return names;
}

std::string CheckInterfaceNames(std::span<const std::string> names) {
    const std::vector<std::string> usable = UsableInterfaceNames();
    for (const std::string& name : names) {
        if (std::find(usable.begin(), usable.end(), name) != usable.end()) continue;
        std::string listed;
        for (const std::string& each : usable) {
            if (!listed.empty()) listed += ", ";
            listed += each;
        }
        return "no usable interface '" + name +
               "' (it must be up and able to multicast); usable: " + (listed.empty() ? "none" : listed);
    }
    // The count is checked only after every name proved usable, so an unknown name is reported
    // first.
    if (names.size() > static_cast<std::size_t>(kAddpMaxInterfaces))
        return "at most " + std::to_string(kAddpMaxInterfaces) + " interfaces can be named";
    return {};
}

}  // namespace lanlist
