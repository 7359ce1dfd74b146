#include "tools/tq7ctl/command_line.h"

#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/option_reading.h"
#include "tools/tq7ctl/option_table.h"

namespace tq7ctl {
namespace {

using cmdline::Quoted;

// Fills the operand named `name` from `text`; an error message when the text does not fit.
std::string TakeOperand(Invocation& invocation, std::string_view name, std::string_view text) {
    if (name == "MAC") {
        const auto mac = ParseMac(text);
        if (!mac) return "bad MAC address " + Quoted(text) + ": expected six hex pairs separated by ':' or '-'";
        invocation.mac = *mac;
        return {};
    }
    const auto address = ParseIpv4(text);
    const std::string_view what = name == "IP" ? "IP address" : name == "MASK" ? "subnet mask" : "gateway";
    if (!address) return "bad " + std::string(what) + " " + Quoted(text) + ": expected " + std::string(kIpv4Expected);
    (name == "IP" ? invocation.ipAddress : name == "MASK" ? invocation.subnetMask : invocation.gateway) = *address;
    return {};
}

Command LanCommand(int id) {
    switch (id) {
        case kDiscover: return Command::Discover;
        case kQuery: return Command::Query;
        case kSetNetwork: return Command::SetNetwork;
        case kDhcp: return Command::Dhcp;
        default: return Command::Reboot;
    }
}

// A LAN command's options and operands; an error message when one does not fit.
std::string ReadLan(const cmdline::ParsedLine& line, Invocation& invocation) {
    invocation.command = LanCommand(line.command->id);
    if (std::string error = ReadSearchOptions(line, invocation); !error.empty()) return error;
    invocation.json = line.Given(option::kJson);
    invocation.passwordStdin = line.Given(option::kPasswordStdin);
    invocation.wait = line.Given(option::kWait);
    invocation.verbose = line.Given(option::kVerbose);
    invocation.csv = line.Given(option::kCsv);
    invocation.watch = line.Given(option::kWatch);
    const int forms = invocation.json + invocation.csv + invocation.watch;
    if (invocation.csv && forms > 1) return "--csv goes with neither --json nor --watch";
    if (invocation.watch && line.Given(option::kSeconds))
        return "--watch runs until interrupted: --seconds does not apply";
    for (std::size_t i = 0; i < line.operands.size(); ++i)
        if (std::string error = TakeOperand(invocation, line.command->operands[i].name, line.operands[i]);
            !error.empty())
            return error;
    return {};
}

}  // namespace

std::string ReadSearchOptions(const cmdline::ParsedLine& line, Invocation& invocation) {
    if (const auto seconds = line.Value(option::kSeconds)) {
        const auto value = ParsePositiveInt(*seconds);
        if (!value) return cmdline::BadValue(option::kSeconds.name, *seconds, "a whole number above 0");
        invocation.seconds = *value;
    }
    invocation.loopback = line.Given(option::kLoopback);
    if (const auto names = line.given.find(&option::kInterface); names != line.given.end())
        invocation.interfaces = names->second;
    if (invocation.loopback && !invocation.interfaces.empty()) return "--loopback and --interface exclude each other";
    return {};
}

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    const cmdline::ParsedLine line = cmdline::Parse(Tq7ctlProgram(), args);
    ParsedCommandLine parsed{std::nullopt, line.error, line.command};
    if (line.help) {
        parsed.invocation = Invocation{};
        return parsed;
    }
    if (!line.error.empty()) return parsed;

    Invocation invocation;
    if (line.Given(option::kVersion)) {
        invocation.command = Command::Version;
        parsed.invocation = invocation;
        return parsed;
    }
    switch (line.command->id) {
        case kHelp: break;
        case kPlan:
        case kApply: parsed.error = ReadPlanCommandLine(line, invocation); break;
        case kUsbList:
        case kUsbShow:
        case kUsbSet:
        case kUsbSave:
        case kUsbLoad:
        case kUsbReport:
        case kUsbRestart:
        case kUsbProvision:
            invocation.command = Command::Usb;
            parsed.error = ReadUsbCommandLine(line, invocation.usb);
            break;
        default: parsed.error = ReadLan(line, invocation);
    }
    if (parsed.error.empty()) parsed.invocation = invocation;
    return parsed;
}

bool NeedsPassword(Command command) {
    return command == Command::SetNetwork || command == Command::Dhcp || command == Command::Reboot;
}

}  // namespace tq7ctl
