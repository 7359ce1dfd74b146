/*
 * Defines the LAN commands' option entries and turns a parsed command line into a LanInvocation.
 * ReadLanCommandLine runs ReadSearchOptions, ReadTargets and ReadRequestAddress in that order and
 * stops at the first error. It then sets the flags, checks which options go together, and fills
 * the operands by the names in the command's operand list. Every reader returns an empty string on
 * success and a message otherwise. ReadTargets and ReadRequestAddress read engine.loopbackOnly, so
 * ReadSearchOptions must run first.
 */
#include "tools/tq7ctl/lan/lan_command_line.h"

#include "lan_list/targets.h"
#include "settings/network_values.h"
#include "tools/tq7ctl/common/option_reading.h"

namespace tq7ctl {

namespace option {

// The default of 3 in the help text matches LanInvocation::seconds.
const cmdline::Option kSeconds{"--seconds", "N", "how long to listen, whole seconds above 0 (default 3)"};
const cmdline::Option kJson{"--json", "", "each answer as one JSON object on a line, with every field\nof the answer"};
const cmdline::Option kVerbose{"--verbose", "",
                               "first name, on standard error, each local address it\n"
                               "searches through; when nothing answered, say what is the\n"
                               "likely cause"};
const cmdline::Option kLoopback{"--loopback", "",
                                "this computer's loopback alone: that is where tq7sim serves\n"
                                "its converters unless told otherwise"};
const cmdline::Option kInterface{"--interface", "NAME",
                                 "search through this interface alone, every IPv4 address of\n"
                                 "it; repeat it for more. A name that is not up and able to\n"
                                 "multicast is a usage error that lists the usable ones.",
                                 cmdline::kInterfaceNames, true};
const cmdline::Option kWatch{"--watch", "",
                             "ask again every 5 seconds until interrupted (Ctrl-C), and\n"
                             "print a line each time a converter appears, changes, falls\n"
                             "silent (3 rounds without an answer) or comes back"};
const cmdline::Option kCsv{"--csv", "",
                           "wait the N seconds, then write every field of every\n"
                           "converter as CSV: a header line, one line per converter and\n"
                           "interface that heard it"};
const cmdline::Option kPasswordStdin{"--password-stdin", "",
                                     "the converter's password from the first line of standard\ninput"};
const cmdline::Option kWait{"--wait", "",
                            "then ask the converter to describe itself until it answers\n"
                            "again, and print how long that took"};

// Two options share the name --to. ReadTargets reads kTo, a list of targets; ReadRequestAddress
// reads kToAddress, a single address. Which of the two a command accepts depends on its own option
// table.
const cmdline::Option kTo{"--to", "TARGET", "ask by address, past routers: A, A/N, A-B or @FILE; repeatable", {}, true};
const cmdline::Option kToAddress{"--to", "ADDRESS",
                                 "send the request to this address instead of the group, as\n"
                                 "to a converter beyond a router; the MAC still selects it"};
const cmdline::Option kLocal{"--local", "", "with --to: ask through the group on local links as well"};
const cmdline::Option kRate{"--rate", "N", "with --to: addresses a second, 1 to 10000 (default 200)"};
const cmdline::Option kTtl{"--ttl", "N", "multicast time-to-live, 1 to 255 (default 64)"};
const cmdline::Option kRebootAfterChange{"--reboot", "",
                                         "then reboot the converter where it was asked and wait\n"
                                         "until it answers with its new settings"};

}  // namespace option

namespace {

using cmdline::Quoted;

// Fills the operand named `name` from `text`; an error message when the text does not fit.
std::string TakeOperand(LanInvocation& invocation, std::string_view name, std::string_view text) {
    // Only the MAC operand is parsed as a MAC; every other operand name is taken as an IPv4 value.
    if (name == "MAC") {
        const auto mac = ParseMac(text);
        if (!mac)
            return "bad MAC address " + Quoted(text) +
                   ": expected six hex pairs separated by ':' or '-', or twelve hex digits";
        invocation.mac = *mac;
        return {};
    }
    const auto address = ParseIpv4(text);
    // Any name other than IP or MASK is treated as the gateway, both in the message and in the
    // member it fills.
    const std::string_view what = name == "IP" ? "IP address" : name == "MASK" ? "subnet mask" : "gateway";
    if (!address) return "bad " + std::string(what) + " " + Quoted(text) + ": expected " + std::string(kIpv4Expected);
    (name == "IP" ? invocation.ipAddress : name == "MASK" ? invocation.subnetMask : invocation.gateway) = *address;
    return {};
}

}  // namespace

std::string ReadSearchOptions(const cmdline::ParsedLine& line, LanInvocation& invocation) {
    // secondsGiven is recorded apart from the value, so that ListeningTime can tell an explicit
    // --seconds 3 from the default.
    if (const auto seconds = line.Value(option::kSeconds)) {
        const auto value = ParsePositiveInt(*seconds);
        if (!value) return cmdline::BadValue(option::kSeconds.name, *seconds, "a whole number above 0");
        invocation.seconds = *value;
        invocation.secondsGiven = true;
    }
    lanlist::EngineOptions& engine = invocation.engine;
    // Always assigned, so a line without --loopback sets it to false.
    engine.loopbackOnly = line.Given(option::kLoopback);
    // Every name given is stored as it stands; CanSearchAsAsked checks them later against the
    // usable interfaces.
    if (const auto names = line.given.find(&option::kInterface); names != line.given.end())
        engine.interfaces = names->second;
    if (engine.loopbackOnly && !engine.interfaces.empty()) return "--loopback and --interface exclude each other";
    if (const auto ttl = line.Value(option::kTtl)) {
        const auto value = ParsePositiveInt(*ttl);
        // ParsePositiveInt leaves out 0, and anything above 255 is refused here. For example,
        // "256" gives an error, while "64" is stored.
        if (!value || *value > 255) return cmdline::BadValue(option::kTtl.name, *ttl, "a whole number from 1 to 255");
        engine.multicastTtl = *value;
    }
    return {};
}

std::string ReadTargets(const cmdline::ParsedLine& line, LanInvocation& invocation) {
    // Without targets the group alone is asked, which --local and --rate leave as it is.
    const bool targets = line.Given(option::kTo);
    // --rate is read and range-checked even without --to, although only a run with targets uses
    // it.
    if (const auto rate = line.Value(option::kRate)) {
        const auto value = ParsePositiveInt(*rate);
        if (!value || *value > kAddpMaxTargetRate)
            return cmdline::BadValue(option::kRate.name, *rate, "a whole number from 1 to 10000");
        invocation.rate = *value;
    }
    // Without --to, `targets` stays empty and `local` keeps its default.
    if (!targets) return {};
    // at() cannot fail here because Given(kTo) was checked. Loopback-only mode is passed on so
    // that the expansion applies its rules to the targets.
    lanlist::ExpandedTargets expanded =
        lanlist::ExpandTargets(line.given.at(&option::kTo), lanlist::TargetRules{invocation.engine.loopbackOnly});
    if (!expanded.error.empty()) return "--to: " + expanded.error;
    invocation.targets = std::move(expanded.addresses);
    invocation.local = line.Given(option::kLocal);
    return {};
}

std::string ReadRequestAddress(const cmdline::ParsedLine& line, LanInvocation& invocation) {
    const auto to = line.Value(option::kToAddress);
    if (!to) return {};
    // Parsing first as one address means a range, a prefix or @FILE is refused here with a
    // one-address message.
    if (!ParseIpv4(*to)) return cmdline::BadValue(option::kToAddress.name, *to, "one address (a.b.c.d)");
    const lanlist::ExpandedTargets expanded =
        lanlist::ExpandTargets(std::vector<std::string>{*to}, lanlist::TargetRules{invocation.engine.loopbackOnly});
    if (!expanded.error.empty()) return "--to: " + expanded.error;
    // The single address the expansion returned becomes the destination; when --to is absent,
    // requestAddress stays 0, which means the group.
    invocation.requestAddress = expanded.addresses.front();
    return {};
}

std::string ReadLanCommandLine(const cmdline::ParsedLine& line, LanInvocation& invocation) {
    // The order matters: the later readers depend on engine.loopbackOnly set by the first.
    for (const auto read : {ReadSearchOptions, ReadTargets, ReadRequestAddress})
        if (std::string error = read(line, invocation); !error.empty()) return error;
    invocation.reboot = line.Given(option::kRebootAfterChange);
    invocation.json = line.Given(option::kJson);
    invocation.passwordStdin = line.Given(option::kPasswordStdin);
    invocation.wait = line.Given(option::kWait);
    invocation.verbose = line.Given(option::kVerbose);
    invocation.csv = line.Given(option::kCsv);
    invocation.watch = line.Given(option::kWatch);
    // The bools add up as integers. For example, --csv --json gives 2 and is refused, while --json
    // --watch gives 2 but passes, because only --csv is checked against the count.
    const int forms = invocation.json + invocation.csv + invocation.watch;
    if (invocation.csv && forms > 1) return "--csv goes with neither --json nor --watch";
    if (invocation.watch && line.Given(option::kSeconds))
        return "--watch runs until interrupted: --seconds does not apply";
    bool addressGiven = false;
    // Operands are matched by position to the command's declared operand names.
    for (std::size_t i = 0; i < line.operands.size(); ++i) {
        const std::string_view name = line.command->operands[i].name;
        if (std::string error = TakeOperand(invocation, name, line.operands[i]); !error.empty()) return error;
        // Only an IP operand triggers the whole-settings check below; a MASK or gateway given
        // alone skips it.
        addressGiven = addressGiven || name == "IP";
    }
    // Values the converter could not work with would leave it out of reach: refused before a
    // password is read or anything is sent.
    if (addressGiven)
        if (std::string problem =
                settings::StaticNetworkProblem(invocation.ipAddress, invocation.subnetMask, invocation.gateway);
            !problem.empty())
            return problem;
    return {};
}

}  // namespace tq7ctl
