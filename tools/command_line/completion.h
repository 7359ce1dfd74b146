#pragma once
// Shell completion scripts made from a program's option table: what they offer is what the parser
// takes, command by command.

#include <string>

#include "tools/command_line/option_table.h"

namespace cmdline {

// For bash-completion's completions folder, named as the program.
std::string BashCompletion(const Program& program);

// For zsh's completion functions, named as the program with '_' before it.
std::string ZshCompletion(const Program& program);

}  // namespace cmdline
