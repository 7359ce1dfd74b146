/*
 * Turns the words after tq7ctl's name into a ParsedCommandLine. The shared parser checks their
 * form, and then the named command's reader fills an Invocation, unless --help, a parse error or
 * --version stops first.
 */
#include "tools/tq7ctl/command_line.h"

#include "tools/command_line/parse.h"

namespace tq7ctl {

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    const cmdline::ParsedLine line = cmdline::Parse(Tq7ctlProgram(), args);
    // line.command is dereferenced without a check because Parse reports the program's own line at
    // worst; entry is kept even when there is an error.
    ParsedCommandLine parsed{std::nullopt, line.error, &EntryOf(*line.command)};
    if (line.help) {
        parsed.help = true;
        parsed.invocation = Invocation{};
        return parsed;
    }
    if (!line.error.empty()) return parsed;

    Invocation invocation;
    if (line.Given(option::kVersion)) {
        parsed.version = true;
        parsed.invocation = invocation;
        return parsed;
    }
    // Entries without a reader (the bare program, usb, help) end with a default Invocation and no
    // error.
    if (parsed.entry->read) parsed.error = parsed.entry->read(line, invocation);
    if (parsed.error.empty()) parsed.invocation = invocation;
    return parsed;
}

}  // namespace tq7ctl
