// tq7sim: serves simulated converter modules on the LAN, and simulated converter consoles over
// USB plugged in and pulled out from standard input, until it is interrupted.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
#include "text/latin1.h"
#include "text/terminal_text.h"
#include "tools/tq7sim/command_line.h"
#include "tools/tq7sim/input_lines.h"
#include "tools/tq7sim/request_log.h"
#include "tools/tq7sim/usb_plugging.h"

namespace {

// Serves the modules on the LAN; nullptr, with the reason printed, when it cannot listen.
std::unique_ptr<sim::LanSimulator> StartLan(const sim::LanSimulatorOptions& options,
                                            const std::vector<sim::ModuleSpec>& modules) {
    auto lan = std::make_unique<sim::LanSimulator>(options);
    for (const sim::ModuleSpec& spec : modules) {
        lan->AddModule(spec.description, spec.faults);
        const sim::ModuleDescription& module = spec.description;
        // A converter's texts are any bytes: escaped, as tq7ctl shows them, so none reaches the terminal
        // as a command.
        std::printf("module %s ip %s mask %s name \"%s\" model \"%s\"\n", sim::MacText(module.mac).c_str(),
                    sim::Ipv4Text(module.ipAddress).c_str(), sim::Ipv4Text(module.subnetMask).c_str(),
                    text::TerminalText(text::Latin1ToUtf8(module.name)).c_str(),
                    text::TerminalText(text::Latin1ToUtf8(module.modelName.value_or(""))).c_str());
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

// The simulated USB bus, with one converter console behind a pseudo-terminal presented as the
// converter's USB bridge unless `unplugged` (the console of the LAN's first module when there is
// one). Nullptr, with the reason printed, when the system has no pseudo-terminal to give.
std::unique_ptr<tq7sim::UsbPlugging> PresentUsbBus(sim::LanSimulator* lan, bool unplugged) {
    try {
        auto bus = std::make_unique<tq7sim::UsbPlugging>();
        const sim::console::ConsoleOptions console;
        const sim::console::ConsoleUser& user = console.users.front();
        if (unplugged) {
            std::printf("usb bus empty, console user \"%s\" password \"%s\"\n", user.name.c_str(),
                        user.password.c_str());
        } else {
            const sim::console::FakeUsbSerial device;
            bus->Adopt(device, lan != nullptr ? sim::AddConsoleOf(*lan, 0, bus->Tree(), device, console)
                                              : bus->Tree().AddConsole(device, console));
            std::printf("usb device \"%s\" on ttyUSB%d, console user \"%s\" password \"%s\"\n", device.product.c_str(),
                        device.ttyNumber, user.name.c_str(), user.password.c_str());
        }
        std::printf("TQ7_SYSFS_ROOT=%s\nTQ7_DEV_ROOT=%s\n", bus->Tree().SysfsRoot().c_str(),
                    bus->Tree().DevRoot().c_str());
        return bus;
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "tq7sim: no simulated USB device: %s\n", problem.what());
        return nullptr;
    }
}

// Until one of `stopSignals` arrives: with `plugging`, each line of standard input is carried out
// and answered on standard output. The end of standard input ends only the reading.
void ServeUntilStopped(const sigset_t& stopSignals, tq7sim::UsbPlugging* plugging) {
    const int signals = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signals < 0) {
        int received = 0;
        sigwait(&stopSignals, &received);
        return;
    }
    std::array<pollfd, 2> watched{{{signals, POLLIN, 0}, {plugging != nullptr ? STDIN_FILENO : -1, POLLIN, 0}}};
    tq7sim::InputLines lines;
    while (::poll(watched.data(), watched.size(), -1) >= 0 || errno == EINTR) {
        if (watched[0].revents != 0) break;
        if (watched[1].revents == 0) continue;
        char bytes[512];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            watched[1].fd = -1;
            continue;
        }
        lines.Append({bytes, static_cast<std::size_t>(got)});
        while (const auto line = lines.Next()) {
            const std::string answer = plugging->Answer(line->text, line->number);
            std::fwrite(answer.data(), 1, answer.size(), stdout);
            std::fflush(stdout);
        }
    }
    ::close(signals);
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

    sim::LanSimulatorOptions lanOptions = invocation.lan;
    if (invocation.logRequests)
        lanOptions.onReceived = [magic = lanOptions.magic](const sim::ReceivedDatagram& datagram) {
            std::printf("%s\n", tq7sim::RequestLogLine(magic, datagram).c_str());
            std::fflush(stdout);
        };
    std::unique_ptr<sim::LanSimulator> lan;
    if (!invocation.modules.empty() && !(lan = StartLan(lanOptions, invocation.modules))) return 1;
    std::unique_ptr<tq7sim::UsbPlugging> usbBus;
    if (invocation.usb && !(usbBus = PresentUsbBus(lan.get(), invocation.unplugged))) return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    ServeUntilStopped(stopSignals, usbBus.get());
    if (lan) lan->Stop();
    return 0;
}
