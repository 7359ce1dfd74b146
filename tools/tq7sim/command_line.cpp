/*
 * Declares tq7sim's options, parses a command line into an Invocation and builds the help text.
 * Tq7simProgram holds the single command and its option table; cmdline::Parse does the generic
 * splitting, and Read then turns each option's text into typed fields, returning the first problem
 * as a message. ParseCommandLine gives back either an Invocation or that message, never both, and
 * HelpText lays out the same table followed by the module spec help and the USB commands help.
 */
#include "tools/tq7sim/command_line.h"

#include <charconv>

#include "sim/module.h"
#include "tools/command_line/help_layout.h"
#include "tools/command_line/parse.h"
#include "tools/tq7sim/usb_plugging.h"

namespace tq7sim {
namespace {

// The trailing true appears only on the two options whose help says repeatable; Read takes every
// value they were given from line.given.
const cmdline::Option kModule{"--module", "SPEC", "a module to serve on the LAN (repeatable)", {}, true};
const cmdline::Option kUsb{"--usb", "",
                           "present a converter on USB: a pseudo-terminal under a device tree\n"
                           "of its own; start the program with the printed TQ7_SYSFS_ROOT and\n"
                           "TQ7_DEV_ROOT to reach it (the tree goes when tq7sim ends); with\n"
                           "--module it is the first module's converter: the same identity,\n"
                           "and IP settings changed on one road show on the other once it\n"
                           "restarts. Standard input then plugs in and pulls out more\n"
                           "converters while tq7sim runs (see USB commands)"};
const cmdline::Option kUnplugged{"--unplugged", "",
                                 "with --usb: the bus starts with no converter on it, until a\n"
                                 "\"plug\" line on standard input puts one there"};
const cmdline::Option kBind{"--bind",
                            "ADDRESS",
                            "join the discovery group on this local address (repeatable); the\n"
                            "modules then answer every computer on that network. Default:\n"
                            "loopback only, reached by \"tq7ctl --loopback\" on this computer",
                            {},
                            true};
const cmdline::Option kPort{"--port", "N", "UDP port to listen on (2362)"};
const cmdline::Option kRebootSilence{"--reboot-silence", "SECS", "how long a module stays quiet after a reboot (10)"};
const cmdline::Option kLogRequests{"--log-requests", "",
                                   "print a line for each datagram that reaches the modules: the\n"
                                   "request, the MAC it addresses, the settings it carries and its\n"
                                   "sender; never the password"};
const cmdline::Option kVersion{"--version", "", "the version"};

// "2.5" gives 2,500,000,000 ns; from_chars also takes forms such as "1e3", which gives 1000
// seconds, while empty text fails.
std::optional<std::chrono::nanoseconds> ParseSeconds(std::string_view text) {
    double seconds = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // !(seconds >= 0) rejects negatives and also NaN, which compares false with everything; 86400
    // caps it at a day; "5s" fails the end check.
    if (problem != std::errc() || end != text.data() + text.size() || !(seconds >= 0) || seconds > 86400)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    std::uint16_t port = 0;
    // Parsing into an unsigned 16-bit value rejects a leading minus, and "70000" gives
    // result_out_of_range, so only 0 to 65535 pass; the end check rejects "80x".
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (problem != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return port;
}

// The options' values; an error message when one does not fit.
std::string Read(const cmdline::ParsedLine& line, Invocation& invocation) {
    invocation.version = line.Given(kVersion);
    invocation.usb = line.Given(kUsb);
    invocation.unplugged = line.Given(kUnplugged);
    invocation.logRequests = line.Given(kLogRequests);
    // Checked before any value is parsed, so this message comes first even when --module or --port
    // is also bad.
    if (invocation.unplugged && !invocation.usb) return "--unplugged goes with --usb";
    if (line.Given(kModule))
        for (const std::string& text : line.given.at(&kModule)) {
            sim::ModuleSpec spec;
            std::string error;
            // The first bad spec ends the reading; specs already pushed stay in invocation, but
            // ParseCommandLine returns no invocation once there is an error.
            if (!sim::ParseModuleSpec(text, spec, error)) return "--module: " + error;
            invocation.modules.push_back(std::move(spec));
        }
    if (line.Given(kBind))
        for (const std::string& text : line.given.at(&kBind)) {
            const auto address = sim::ParseIpv4(text);
            if (!address) return cmdline::BadValue(kBind.name, text, "an IPv4 address of this computer");
            invocation.lan.interfaces.push_back(*address);
        }
    if (const auto text = line.Value(kPort)) {
        const auto port = ParsePort(*text);
        if (!port) return cmdline::BadValue(kPort.name, *text, "a UDP port, 0 to 65535");
        invocation.lan.port = *port;
    }
    if (const auto text = line.Value(kRebootSilence)) {
        const auto silence = ParseSeconds(*text);
        if (!silence) return cmdline::BadValue(kRebootSilence.name, *text, "a number of seconds, 0 to 86400");
        invocation.lan.rebootSilence = *silence;
    }
    // --version alone needs neither; otherwise there must be something to serve, so "--port 2362"
    // alone is refused.
    if (!invocation.version && invocation.modules.empty() && !invocation.usb)
        return "give at least one --module, or --usb";
    return {};
}

}  // namespace

const cmdline::Program& Tq7simProgram() {
    // Built once on the first call and kept, since the parsed line's keys and the help layout
    // refer to these option objects.
    static const cmdline::Program program{
        "tq7sim",
        {{"",
          nullptr,
          {&kModule, &kUsb, &kUnplugged, &kBind, &kPort, &kRebootSilence, &kLogRequests, &kVersion},
          {},
          "Answers discovery and configuration requests for each module, and serves a converter\n"
          "console on a simulated USB device, until SIGINT, SIGTERM or SIGHUP, which remove the\n"
          "device tree. Prints one line per module and, with --usb, the device and the roots to\n"
          "give the program, then \"ready\". With --usb it then reads command lines from\n"
          "standard input and answers each on standard output; with --log-requests the\n"
          "request lines follow on standard output too."}}};
    return program;
}

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    const cmdline::ParsedLine line = cmdline::Parse(Tq7simProgram(), args);
    Invocation invocation;
    invocation.help = line.help;
    // With --help the parser's error is dropped and Read is skipped, so "tq7sim --help --port x"
    // still yields an invocation asking for help, with no error.
    std::string error = line.help ? std::string() : line.error;
    if (!line.help && error.empty()) error = Read(line, invocation);
    if (!error.empty()) return {std::nullopt, std::move(error)};
    return {std::move(invocation), {}};
}

std::string HelpText() {
    // The program has one command with an empty name, so front() carries the whole option set and
    // the about text.
    const cmdline::Command& program = Tq7simProgram().commands.front();
    return cmdline::Synopsis(program, "Usage: tq7sim") + "\n" + std::string(program.about) + "\n\nOptions:\n" +
           cmdline::OptionList(cmdline::OptionsOf(program), true) + "\n" + sim::ModuleSpecHelp() +
           "\nUSB commands, one a line on standard input, with --usb:\n" + std::string(UsbPlugging::CommandHelp());
}

}  // namespace tq7sim
