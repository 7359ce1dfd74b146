#pragma once
// Converters that clash: two of them answering with one IP address on one link, or one holding an
// address of this computer. Either way traffic meant for one goes to the other. The same address
// on links that do not meet is no clash: each is reached through its own card. One MAC answering
// from two addresses is marked too: two converters share it, or one is reached at either.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/addp.h"

namespace lanlist {

using Mac = std::array<std::uint8_t, 6>;

struct Conflicts {
    // A crowd on one address is named by its first few: naming each to each costs the square.
    static constexpr std::size_t kNamedAtMost = 10;

    std::vector<Mac> sameAddress;          // the first of the others answering with this one's address
    std::size_t moreSameAddress = 0;       // how many others beyond those named
    bool thisComputer = false;             // its address is one of this computer's
    std::vector<std::uint32_t> sameMacAt;  // the first of the other addresses its MAC answered from
    std::size_t moreSameMacAt = 0;         // how many others beyond those named

    bool Any() const { return thisComputer || !sameAddress.empty() || !sameMacAt.empty(); }
    bool operator==(const Conflicts&) const = default;
};

// One entry per device, in their order. Two devices clash when they share an address and were
// heard through one interface, or through interfaces whose subnets overlap. A converter heard
// through two interfaces is one converter, not a clash; 0.0.0.0 clashes with nothing (a converter
// without an address has its own mark). A null entry, a row not to be judged, gets no conflict and
// causes none. Entries of one MAC with other addresses (0.0.0.0 aside) mark each other, on any
// link. Time in proportion to the devices, however many share an address or a MAC.
std::vector<Conflicts> FindConflicts(std::span<const AddpDevice* const> devices,
                                     std::span<const std::uint32_t> ownAddresses);

// The addresses of this computer that a converter could clash with (network order).
std::vector<std::uint32_t> OwnAddresses();

// Names another address the MAC answered from, unless named already or the list is full.
void AddSameMacAt(Conflicts& conflicts, std::uint32_t address);

// The clash in one sentence for the user, e.g. "10.0.0.5 is also the address of 00:40:9d:00:00:02.",
// "... and 4,085 more." past those named; empty when there is none.
std::string ConflictText(const AddpDevice& device, const Conflicts& conflicts);

// The other converters on the address as one field: the MACs named, by spaces, then "+N more".
std::string SameAddressText(const Conflicts& conflicts);
// The other addresses of the MAC as one field, the same way.
std::string SameMacText(const Conflicts& conflicts);

}  // namespace lanlist
