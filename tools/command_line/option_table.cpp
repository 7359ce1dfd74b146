/*
 * Derives from the flat command table what it leaves implicit: a command's full option list, its
 * commands one word below, found by comparing paths, and the word that names it.
 */
#include "tools/command_line/option_table.h"

namespace cmdline {

std::vector<const Option*> OptionsOf(const Command& command) {
    std::vector<const Option*> options;
    if (command.group != nullptr) options = command.group->options;
    options.insert(options.end(), command.options.begin(), command.options.end());
    return options;
}

std::vector<const Command*> CommandsBelow(const Program& program, const Command& command) {
    std::vector<const Command*> below;
    for (const Command& candidate : program.commands) {
        const std::string_view path = candidate.path;
        // The parent prefix keeps its trailing space: "usb show" gives "usb ", and a one-word path
        // gives "".
        const std::string_view parent = path.substr(0, path.size() - LastWord(candidate).size());
        // The root takes one-word paths but not itself. Any other command takes paths whose prefix
        // is exactly its path plus a space, so "usb set show" is not below "usb".
        const bool child = command.path.empty() ? parent.empty() && !path.empty()
                                                : parent.size() == command.path.size() + 1 &&
                                                      parent.starts_with(command.path) && parent.back() == ' ';
        if (child) below.push_back(&candidate);
    }
    return below;
}

std::string_view LastWord(const Command& command) {
    const std::size_t space = command.path.rfind(' ');
    return space == std::string_view::npos ? command.path : command.path.substr(space + 1);
}

}  // namespace cmdline
