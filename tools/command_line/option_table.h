#pragma once
// A program's command line as data: its commands, their options and operands. The parser, the help
// and the shell completion are all made from it, so that they cannot disagree.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cmdline {

// What the shell offers where a value or an operand goes.
// Values looked up on this computer as the line is completed.
enum class FoundValues {
    kNone,
    kInterfaces,     // its network interfaces that are up and can multicast
    kConverterTtys,  // the ttys of the converters attached (ttyUSB0)
};

struct Completion {
    std::vector<std::string> words;  // the values taken; empty: any text
    bool files = false;              // a path
    FoundValues found = FoundValues::kNone;
};

// Any path: a file's operand or option.
inline const Completion kAnyFile{{}, true};
inline const Completion kInterfaceNames{{}, false, FoundValues::kInterfaces};
inline const Completion kConverterTtys{{}, false, FoundValues::kConverterTtys};

struct Option {
    std::string_view name;   // "--seconds"
    std::string_view value;  // what it takes, as the help names it ("N"); empty for a flag
    std::string_view help;   // lines without their indentation, '\n' between them
    Completion completion = {};
    // Each time adds a value (--module). Otherwise a second value is refused: one of the two
    // would be dropped, and which one the user meant cannot be known.
    bool repeatable = false;
};

// Options that several commands share, shown as one name in their synopses ("USB OPTIONS").
struct OptionGroup {
    std::string_view name;
    std::vector<const Option*> options;
};

struct Operand {
    std::string_view name;  // "MAC"
    bool many = false;      // any number of them, none included ("NAME...")
    Completion completion = {};
};

// A command is a path of words below the program ("usb show"; empty for the program itself). One
// whose path begins another's is a group: it takes one of its commands next, and no operands.
struct Command {
    std::string_view path;
    const OptionGroup* group = nullptr;
    std::vector<const Option*> options = {};  // besides the group's
    std::vector<Operand> operands = {};
    std::string_view about = {};  // what it does: lines, '\n' between them
};

struct Program {
    std::string_view name;          // "tq7ctl"
    std::vector<Command> commands;  // the program itself first, then each group before its commands
};

// Every option the command takes, its group's first; --help is every command's and not listed.
std::vector<const Option*> OptionsOf(const Command& command);

// The commands one word below `command`, in the table's order.
std::vector<const Command*> CommandsBelow(const Program& program, const Command& command);

// The last word of the path ("show" for "usb show").
std::string_view LastWord(const Command& command);

}  // namespace cmdline
