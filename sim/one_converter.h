#pragma once
// One simulated converter on both roads: a module of a LAN simulator that is also the console
// of a simulated USB device. Both show the module's MAC address, name and firmware, and they keep
// one stored configuration, so that IP settings changed on either road show on both once the
// converter restarts, whichever road restarts it.

#include <cstddef>

#include "sim/console/device_tree.h"
#include "sim/lan_simulator.h"

namespace sim {

// Presents the LAN simulator's `module` as the console of `device` under `usb` as well. The
// console's users, model and timing come from `options`; its identity and IP settings from the
// module.
console::SimulatedConsole& AddConsoleOf(LanSimulator& lan, std::size_t module, console::FakeDeviceTree& usb,
                                        const console::FakeUsbSerial& device, console::ConsoleOptions options);

}  // namespace sim
