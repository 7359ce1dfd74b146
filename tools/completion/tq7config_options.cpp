/*
 * Gives tq7config's option table for shell completion. The table is one line with four options,
 * built once on the first call and kept to the program's end, so callers may hold its address.
 */
#include "tools/completion/tq7config_options.h"

namespace completion {
namespace {

const cmdline::Option kSimulate{"--simulate", "", "also start a simulated converter on this computer"};
const cmdline::Option kInterface{"--interface", "NAME", "search through this network interface alone",
                                 cmdline::kInterfaceNames, true};
const cmdline::Option kTtl{"--ttl", "N", "multicast time-to-live, 1 to 255 (default 64)"};
const cmdline::Option kVersion{"--version", "", "show the version"};

}  // namespace

const cmdline::Program& Tq7configProgram() {
    // The empty path makes this the program's own line, as the first entry of tq7ctl's table is.
    static const cmdline::Program program{"tq7config", {{"", nullptr, {&kSimulate, &kInterface, &kTtl, &kVersion}}}};
    return program;
}

}  // namespace completion
