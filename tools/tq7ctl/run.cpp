/*
 * Turns the arguments into an exit status. The parsed line picks an entry. A parse error, a
 * version request or a help request is answered before TQ7_TIME_SCALE is looked at or the entry's
 * run is called.
 */
#include "tools/tq7ctl/run.h"

#include <string>

#include "platform/time.h"
#include "tools/tq7ctl/command_line.h"
#include "tools/tq7ctl/common/arguments.h"
#include "tools/tq7ctl/help.h"

namespace tq7ctl {

ExitCode Run(std::span<const std::string_view> args, const Surroundings& surroundings) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    // The entry is dereferenced before the parse is checked, so even a failed parse must leave an
    // entry. Its line is the command the usage error points to.
    const cmdline::Command& command = parsed.entry->line;
    if (!parsed.invocation) return UsageError(surroundings.err, parsed.error, command);
    if (parsed.version) {
        surroundings.out << VersionText();
        return kExitOk;
    }
    // An entry without a run only prints its help, with status 0.
    if (parsed.help || !parsed.entry->run) {
        surroundings.out << CommandHelp(command);
        return kExitOk;
    }

    // The time scale is checked only after version and help, so a bad TQ7_TIME_SCALE never blocks
    // them.
    if (surroundings.timeScale) {
        const auto scale = ParseTimeScale(*surroundings.timeScale);
        if (!scale)
            return UsageError(surroundings.err,
                              "bad TQ7_TIME_SCALE '" + std::string(*surroundings.timeScale) +
                                  "': expected a number from 0.001 to 1000",
                              command);
        platform::SetTimeScale(*scale);
    }
    return parsed.entry->run(*parsed.invocation, command, surroundings);
}

}  // namespace tq7ctl
