#pragma once
// Where a converter is asked: one found by address, beyond a router the group does not cross, at
// the address it answered at (behind NAT not the one it reports); one found through the group,
// through the group again.

#include <cstdint>

#include "engine/addp.h"

namespace lan {

// Sends the instance's requests to the converter where it was found.
inline void AskWhereFound(AddpHandle instance, const AddpDevice& device) {
    AddpSetRequestAddress(instance, device.askedAt);
}

// The address that reaches the converter from here, its web page's among others.
inline std::uint32_t AddressToReach(const AddpDevice& device) {
    return device.askedAt != 0 ? device.askedAt : device.ipAddress;
}

}  // namespace lan
