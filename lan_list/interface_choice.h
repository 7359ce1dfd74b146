#pragma once
// The interfaces a technician names to search through (--interface), checked before anything is
// sent: a name that is wrong would otherwise search nowhere and find nothing, in silence.

#include <span>
#include <string>
#include <vector>

namespace lanlist {

// The names of the interfaces that may be named, each once, in the system's order.
std::vector<std::string> UsableInterfaceNames();

// What is wrong with searching through the named interfaces only, naming the first name that is
// not usable and listing the usable ones; empty when each of them can be searched through (none
// named: all are).
std::string CheckInterfaceNames(std::span<const std::string> names);

}  // namespace lanlist
