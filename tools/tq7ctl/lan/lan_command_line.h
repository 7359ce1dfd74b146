#pragma once
// The LAN commands' arguments: which converter, what to give it, and where and how long to search,
// checked before anything is sent.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/addp.h"
#include "lan_list/engine_options.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/arguments.h"

namespace tq7ctl {

struct LanInvocation {
    int seconds = 3;
    bool json = false;
    bool passwordStdin = false;
    bool wait = false;
    bool verbose = false;
    bool csv = false;
    bool watch = false;
    lanlist::EngineOptions engine;  // how every engine instance of the command sends
    // discover, plan --to: the addresses asked by unicast, the pace, and whether the group is too.
    std::vector<std::uint32_t> targets;
    int rate = kAddpDefaultTargetRate;
    bool local = false;
    bool secondsGiven = false;
    std::uint32_t requestAddress = 0;  // --to of the requests to one converter; 0: the group
    bool reboot = false;               // set-network, dhcp: then reboot and wait
    Mac mac{};
    // Network order, first octet first in memory.
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t gateway = 0;
};

namespace option {
extern const cmdline::Option kSeconds, kJson, kCsv, kWatch, kVerbose, kInterface, kLoopback, kPasswordStdin, kWait, kTo,
    kToAddress, kLocal, kRate, kTtl, kRebootAfterChange;
}  // namespace option

// Where and how long a command searches (--seconds, --loopback, --interface, --ttl); an error
// message when a value does not fit.
std::string ReadSearchOptions(const cmdline::ParsedLine& line, LanInvocation& invocation);

// The addresses asked by unicast (--to TARGET, --local, --rate), each target checked and
// refused, naming it, before anything is sent; an error message when one does not fit.
std::string ReadTargets(const cmdline::ParsedLine& line, LanInvocation& invocation);

// Where a request to one converter goes (--to ADDRESS); an error message when it cannot go there.
std::string ReadRequestAddress(const cmdline::ParsedLine& line, LanInvocation& invocation);

// A LAN command's options and operands, read from a line whose form is checked; an error message
// naming the bad argument when one does not fit.
std::string ReadLanCommandLine(const cmdline::ParsedLine& line, LanInvocation& invocation);

}  // namespace tq7ctl
