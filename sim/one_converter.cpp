/*
 * Joins a LAN simulator module to a simulated USB console, giving both the module's identity and
 * one shared stored configuration.
 */
#include "sim/one_converter.h"

#include <memory>
#include <utility>

namespace sim {

console::SimulatedConsole& AddConsoleOf(LanSimulator& lan, std::size_t module, console::FakeDeviceTree& usb,
                                        const console::FakeUsbSerial& device, console::ConsoleOptions options) {
    const ModuleDescription description = lan.Description(module);
    // The store is seeded from the module's current settings and handed to both sides, so a change
    // made on either shows on both after a restart.
    auto stored = std::make_shared<StoredConfiguration>(StoredNetworkOf(description));
    lan.KeepSettingsIn(module, stored);
    options.identity.name = description.name;
    options.identity.mac = MacText(description.mac);
    options.identity.firmware = description.firmware;
    options.stored = std::move(stored);
    return usb.AddConsole(device, std::move(options));
}

}  // namespace sim
