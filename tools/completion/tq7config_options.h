#pragma once
// tq7config's options as the shell completes them. The program reads its command line with Qt's
// parser; the completion tests hold this table to what that parser takes.

#include "tools/command_line/option_table.h"

namespace completion {

const cmdline::Program& Tq7configProgram();

}  // namespace completion
