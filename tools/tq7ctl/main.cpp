/*
 * Collects the arguments after the program name, the optional TQ7_TIME_SCALE setting, the password
 * reader, the standard streams and whether standard output is a terminal into one Surroundings. It
 * then runs tq7ctl::Run with them and exits with its status.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/tq7ctl/run.h"

namespace {

// What could not be written is lost, such as the file of usb save -: that is no success.
int ExitAfterOutput(int exit) {
    std::cout.flush();
    // Both the C++ stream and C stdio are flushed and checked, because output can be lost in
    // either buffer. A run that would exit kExitOk becomes kExitRefused, and a failing status is
    // kept as it is.
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return exit;
    std::cerr << "tq7ctl: what was to be printed could not be written to standard output\n";
    return exit == tq7ctl::kExitOk ? tq7ctl::kExitRefused : exit;
}

}  // namespace

int main(int argc, char** argv) {
    // With argc 0 the range is argv to argv, which is empty and does not step past the end.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char* timeScale = std::getenv("TQ7_TIME_SCALE");
    const tq7ctl::Surroundings surroundings{std::cout,
                                            std::cerr,
                                            timeScale ? std::optional<std::string_view>(timeScale) : std::nullopt,
                                            tq7ctl::ReadPassword,
                                            std::cin,
                                            ::isatty(STDOUT_FILENO) == 1};
    return ExitAfterOutput(tq7ctl::Run(args, surroundings));
}
