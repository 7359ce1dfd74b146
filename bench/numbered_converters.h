#pragma once
// The converters the benchmarks count by the hundred or thousand, told apart by their index: the
// MAC's last two bytes and the name.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/frames.h"
#include "engine/session.h"
#include "sim/module.h"
#include "text/ipv4.h"

namespace bench {

inline std::uint8_t High(int index) { return static_cast<std::uint8_t>(index >> 8); }
inline std::uint8_t Low(int index) { return static_cast<std::uint8_t>(index); }

// A simulated module on this computer's loopback.
inline sim::ModuleDescription NumberedModule(int index) {
    sim::ModuleDescription module;
    module.mac = {0x00, 0x40, 0x9d, 0x00, High(index), Low(index)};
    module.ipAddress = *text::ParseIpv4("127.0.0.1");
    module.subnetMask = *text::ParseIpv4("255.0.0.0");
    module.name = "converter-" + std::to_string(index);
    return module;
}

// The answer of one, at `ipAddress` (network order), as the engine keeps it.
inline AddpDevice NumberedAnswer(int index, std::uint32_t ipAddress) {
    AddpReplyRecord record;
    AddpInitReplyRecord(record);
    AddpDevice& device = record.device;
    const std::uint8_t mac[6] = {0x00, 0x40, 0x9d, 0x00, High(index), Low(index)};
    std::memcpy(device.mac, mac, sizeof mac);
    device.ipAddress = ipAddress;
    std::snprintf(device.name, sizeof device.name, "converter-%d", index);
    std::snprintf(device.modelName, sizeof device.modelName, "Digi Connect ME");
    device.present = AddpPresentMac | AddpPresentIpAddress | AddpPresentName | AddpPresentModelName;
    return device;
}

// Puts the answer into the engine's queue, as its worker would.
inline void QueueAnswer(AddpHandle engine, const AddpDevice& device) {
    auto* record = new AddpReplyRecord;
    AddpInitReplyRecord(*record);
    record->device = device;
    AddpListAppend(engine->queue, reinterpret_cast<std::uintptr_t>(record));
}

}  // namespace bench
