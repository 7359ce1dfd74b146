// tq7sim: serves simulated converter modules on the LAN, and a simulated converter console over
// USB, until it is interrupted.

#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "product_version.h"
#include "sim/console/device_tree.h"
#include "sim/lan_simulator.h"
#include "sim/module_spec.h"
#include "sim/one_converter.h"
#include "tools/tq7sim/command_line.h"

namespace {

// Serves the modules on the LAN; nullptr, with the reason printed, when it cannot listen.
std::unique_ptr<sim::LanSimulator> StartLan(const sim::LanSimulatorOptions& options,
                                            const std::vector<sim::ModuleSpec>& modules) {
    auto lan = std::make_unique<sim::LanSimulator>(options);
    for (const sim::ModuleSpec& spec : modules) {
        lan->AddModule(spec.description, spec.faults);
        const sim::ModuleDescription& module = spec.description;
        std::printf("module %s ip %s mask %s name \"%s\" model \"%s\"\n", sim::MacText(module.mac).c_str(),
                    sim::Ipv4Text(module.ipAddress).c_str(), sim::Ipv4Text(module.subnetMask).c_str(),
                    module.name.c_str(), module.modelName.value_or("").c_str());
    }
    std::string error;
    if (!lan->Start(&error)) {
        std::fprintf(stderr, "tq7sim: %s\n", error.c_str());
        return nullptr;
    }
    std::printf("listening on port %u, interfaces", lan->Port());
    for (const std::uint32_t interface : lan->JoinedInterfaces()) std::printf(" %s", sim::Ipv4Text(interface).c_str());
    std::printf("\n");
    return lan;
}

// One converter console behind a pseudo-terminal, presented as the converter's USB bridge: the
// console of the LAN's first module when there is one. Nullptr, with the reason printed, when the
// system has no pseudo-terminal to give.
std::unique_ptr<sim::console::FakeDeviceTree> PresentUsbConsole(sim::LanSimulator* lan) {
    try {
        auto tree = std::make_unique<sim::console::FakeDeviceTree>();
        const sim::console::FakeUsbSerial device;
        const sim::console::ConsoleOptions console;
        if (lan != nullptr)
            sim::AddConsoleOf(*lan, 0, *tree, device, console);
        else
            tree->AddConsole(device, console);
        const sim::console::ConsoleUser& user = console.users.front();
        std::printf("usb device \"%s\" on ttyUSB%d, console user \"%s\" password \"%s\"\n", device.product.c_str(),
                    device.ttyNumber, user.name.c_str(), user.password.c_str());
        std::printf("TQ7_SYSFS_ROOT=%s\nTQ7_DEV_ROOT=%s\n", tree->SysfsRoot().c_str(), tree->DevRoot().c_str());
        return tree;
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "tq7sim: no simulated USB device: %s\n", problem.what());
        return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tq7sim::ParsedCommandLine parsed = tq7sim::ParseCommandLine(args);
    if (!parsed.invocation) {
        std::cerr << "tq7sim: " << parsed.error << " (tq7sim --help)\n";
        return 2;
    }
    const tq7sim::Invocation& invocation = *parsed.invocation;
    if (invocation.help) {
        std::cout << tq7sim::HelpText();
        return 0;
    }
    if (invocation.version) {
        std::cout << "tq7sim " << kProductVersion << '\n';
        return 0;
    }

    // Blocked before any thread starts, so that each inherits the mask and only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A closed terminal too: the device tree must not outlive the simulator.
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<sim::LanSimulator> lan;
    if (!invocation.modules.empty() && !(lan = StartLan(invocation.lan, invocation.modules))) return 1;
    std::unique_ptr<sim::console::FakeDeviceTree> usbDevice;
    if (invocation.usb && !(usbDevice = PresentUsbConsole(lan.get()))) return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    if (lan) lan->Stop();
    return 0;
}
