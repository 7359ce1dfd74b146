#pragma once
// Converters that clash: two of them answering with one IP address, or one holding an address of
// this computer. Either way traffic meant for one goes to the other.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/addp.h"

namespace lanlist {

using Mac = std::array<std::uint8_t, 6>;

struct Conflicts {
    std::vector<Mac> sameAddress;  // the other converters answering with this one's address
    bool thisComputer = false;     // its address is one of this computer's

    bool Any() const { return thisComputer || !sameAddress.empty(); }
};

// One entry per device, in their order. A converter heard through two interfaces is one converter,
// not a clash; 0.0.0.0 clashes with nothing (a converter without an address has its own mark).
// A null entry, a row not to be judged, gets no conflict and causes none.
std::vector<Conflicts> FindConflicts(std::span<const AddpDevice* const> devices,
                                     std::span<const std::uint32_t> ownAddresses);

// The addresses of this computer that a converter could clash with (network order).
std::vector<std::uint32_t> OwnAddresses();

// The clash in one sentence for the user, e.g. "10.0.0.5 is also the address of 00:40:9d:00:00:02.";
// empty when there is none.
std::string ConflictText(const AddpDevice& device, const Conflicts& conflicts);

}  // namespace lanlist
