#pragma once
// Reads a command line by a program's option table: which command, the values of its options and
// its operands. Only the form is checked here; what a value means is the program's to read.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/command_line/option_table.h"

namespace cmdline {

struct ParsedLine {
    // The command the words name, as far as they were read; the program itself at worst.
    const Command* command = nullptr;
    bool help = false;                                        // --help or -h was given: nothing else is checked
    std::map<const Option*, std::vector<std::string>> given;  // a flag: one empty value each time
    std::vector<std::string> operands;
    std::string error;  // one line naming what is wrong; empty when the form is right

    bool Given(const Option& option) const { return given.contains(&option); }
    // The value of an option that takes one, when it was given.
    std::optional<std::string> Value(const Option& option) const;
};

// `args` are the words after the program's name. Each option's value is the next word or follows
// '=' (--baud=115200); a value that begins with "--" is taken for a forgotten one. A value given
// twice, a flag given a value, a word no option or command of the command names, and operands too
// many or too few are errors.
ParsedLine Parse(const Program& program, std::span<const std::string_view> args);

// The long options the parser takes for `command`, --help among them: what completion must offer.
std::vector<std::string> OptionsTheParserTakes(const Program& program, const Command& command);

// How the programs word what they refuse: 'text' in single quotes, its control characters escaped
// and at most a line's worth of it, and a value an option does not take.
std::string Quoted(std::string_view text);
std::string BadValue(std::string_view option, std::string_view value, std::string_view expected);

}  // namespace cmdline
