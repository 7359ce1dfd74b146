#pragma once
// tq7sim's command line: its option table, and what a line asks the simulator to serve.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/lan_simulator.h"
#include "sim/module_spec.h"
#include "tools/command_line/option_table.h"

namespace tq7sim {

struct Invocation {
    bool help = false;
    bool version = false;
    std::vector<sim::ModuleSpec> modules;
    bool usb = false;
    bool unplugged = false;  // with usb: no converter on the bus until standard input plugs one in
    bool logRequests = false;
    sim::LanSimulatorOptions lan;
};

struct ParsedCommandLine {
    std::optional<Invocation> invocation;
    std::string error;  // one line naming the bad argument when there is no invocation
};

const cmdline::Program& Tq7simProgram();

// The arguments after the program's name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string HelpText();

}  // namespace tq7sim
