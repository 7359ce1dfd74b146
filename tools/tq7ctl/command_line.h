#pragma once
// The command line: which command, its arguments and its options, checked before anything is sent.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/tq7ctl/command_table.h"
#include "tools/tq7ctl/invocation.h"

namespace tq7ctl {

struct ParsedCommandLine {
    std::optional<Invocation> invocation;
    std::string error;  // names the bad argument when there is no invocation
    // The command the line names, as far as it was read: whose help --help prints, whose runner
    // runs, and where an error sends the user.
    const CommandEntry* entry = nullptr;
    bool help = false;     // --help or -h: the command's help and nothing else
    bool version = false;  // --version: the version and nothing else
};

// The arguments after the program name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

}  // namespace tq7ctl
