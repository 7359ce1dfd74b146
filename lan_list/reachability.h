#pragma once
// Whether this computer can reach a converter at the address it reported, through the interface
// that heard it. A converter outside that interface's subnet answers the multicast request, yet
// nothing sent to its address (its web page among them) gets there.

#include <optional>
#include <string>

#include "engine/addp.h"

namespace lanlist {

// The interface that heard the converter, as people write it: "eth1 198.51.100.1/24", and where it
// was asked when it was asked by address: "eth1 198.51.100.1/24, asked at 10.2.0.7".
std::string InterfaceText(const AddpDevice& device);

// Why the converter cannot be reached at its address, in one sentence for the user; nothing when
// it can. Answers heard through loopback come from this computer itself and are never judged, nor
// are those asked by address: it answered there.
std::optional<std::string> WhyUnreachable(const AddpDevice& device);

}  // namespace lanlist
