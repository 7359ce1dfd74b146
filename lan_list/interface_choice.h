#pragma once
// The interfaces a technician names to search through (--interface), checked before anything is
// sent: a name that is wrong would otherwise search nowhere and find nothing, in silence.

#include <span>
#include <string>
#include <vector>

namespace lanlist {

// The names of the interfaces that may be named, each once, in the system's order.
std::vector<std::string> UsableInterfaceNames();

// Makes the engine search through the named interfaces only (none named: through all). Returns
// what is wrong, naming the first name that is not usable and listing the usable ones, with
// nothing changed; empty when it is done.
std::string UseNamedInterfaces(std::span<const std::string> names);

}  // namespace lanlist
