#pragma once
// tq7ctl's commands as one table: each names its options and operands, the function that reads
// them and the one that runs it. The parser, each command's help, the shell completion and the
// dispatch are all made from it.

#include <span>
#include <string>

#include "tools/command_line/option_table.h"
#include "tools/command_line/parse.h"
#include "tools/tq7ctl/common/exit_codes.h"
#include "tools/tq7ctl/common/surroundings.h"

namespace tq7ctl {

struct Invocation;

// Reads the command's options and operands from a line whose form is checked; an error message
// naming the bad argument when one does not fit.
using CommandReader = std::string (*)(const cmdline::ParsedLine& line, Invocation& invocation);
// Runs the command read; `command` is its own entry, where usage errors send the user.
using CommandRunner = ExitCode (*)(const Invocation& invocation, const cmdline::Command& command,
                                   const Surroundings& surroundings);

struct CommandEntry {
    cmdline::Command line;
    CommandReader read = nullptr;  // none: it takes nothing to read
    // None: it shows its help. That is what the program itself, a group such as usb (which
    // takes one of its commands next) and help do.
    CommandRunner run = nullptr;
};

// The program itself first, then each group before its commands.
std::span<const CommandEntry> Tq7ctlCommands();

// The table's command lines, for the parser, the help and the completion.
const cmdline::Program& Tq7ctlProgram();

// The entry of one of Tq7ctlProgram()'s commands.
const CommandEntry& EntryOf(const cmdline::Command& command);

namespace option {
extern const cmdline::Option kVersion;
}  // namespace option

}  // namespace tq7ctl
