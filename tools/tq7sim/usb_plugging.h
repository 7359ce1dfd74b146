#pragma once
// The converters on tq7sim's simulated USB bus, plugged in and pulled out while it runs by command
// lines on its standard input. Each converter has a serial number, a tty and a console of its own,
// so a run over many units can be tried without hardware.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/console/device_tree.h"
#include "sim/console/simulated_console.h"

namespace tq7sim {

class UsbPlugging {
public:
    UsbPlugging() = default;  // an empty bus; throws std::system_error as FakeDeviceTree does

    sim::console::FakeDeviceTree& Tree() { return m_tree; }

    // A converter already on the bus (the one --usb starts with), to be listed and unplugged too.
    void Adopt(const sim::console::FakeUsbSerial& device, sim::console::SimulatedConsole& console);

    // Carries out command line `number` of the input ("plug", "unplug", "list", "help"); the
    // answer, each line ended by a line feed. A line it cannot carry out is answered with
    // "error: line N: " and why.
    std::string Answer(std::string_view line, std::size_t number);

    // The commands, one a line, for --help and the "help" command.
    static std::string_view CommandHelp();

private:
    struct Plugged {
        std::string serial;
        std::int32_t tty = 0;
        sim::console::SimulatedConsole* console = nullptr;
    };

    std::string Carry(std::string_view line);
    std::string Plug(const std::vector<std::string_view>& words);
    std::string Unplug(const std::vector<std::string_view>& words);
    std::string List() const;
    std::string NextFreeSerial();
    std::int32_t LowestFreeTty() const;

    sim::console::FakeDeviceTree m_tree;
    std::vector<Plugged> m_plugged;  // in the order they were plugged in
    int m_nextSerial = 1;            // of the serial numbers given out, each once
    int m_plugs = 1;                 // converters plugged in so far, the one --usb starts with counted
};

}  // namespace tq7sim
