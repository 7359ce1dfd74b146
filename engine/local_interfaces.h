#pragma once
// Which local interfaces the engine sends through. Internal to the engine.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addp.h"

// One IPv4 address of one interface, as the system lists it.
struct AddpInterfaceEntry {
    std::string_view name;
    unsigned flags;             // IFF_UP, IFF_MULTICAST, IFF_LOOPBACK, ...
    std::uint32_t address;      // network order
    std::uint32_t netmask = 0;  // network order
};

// Which of the entries to send through: an instance's choice.
struct AddpInterfaceChoice {
    bool loopbackOnly = false;
    std::vector<std::string> names;  // when not empty, these interfaces only
};

// Every address of an interface that is up and can multicast, loopback left out, each once, in
// the order given. When that leaves none, or when only loopback is to be used, 127.0.0.1 alone
// on the first loopback interface that is up; none when there is no such interface either.
// Named interfaces: the addresses of those among them that are up and can multicast, loopback
// too when named, and nothing else, not even loopback when none of them is usable.
std::vector<AddpInterface> AddpSelectInterfaces(std::span<const AddpInterfaceEntry> entries,
                                                const AddpInterfaceChoice& choice);

// What a name may choose: every address of an interface that is up and can multicast, and of
// loopback when it is up, each once, in the order given.
std::vector<AddpInterface> AddpUsableInterfaces(std::span<const AddpInterfaceEntry> entries);

// The system's interface that holds the address, up or not, able to multicast or not (a VPN's
// tunnel often is not); only the address when none holds it.
AddpInterface AddpInterfaceOf(std::uint32_t address);

// The selection over the system's own interfaces, as they are now.
std::vector<AddpInterface> AddpLocalInterfaces(const AddpInterfaceChoice& choice);

// Copies as many of the chosen as fit into the caller's array (capacity positive) and returns how
// many it copied.
int AddpCopyInterfaces(const std::vector<AddpInterface>& chosen, AddpInterface* interfaces, int capacity);
