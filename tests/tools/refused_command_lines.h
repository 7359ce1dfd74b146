#pragma once
// Checks a table of command lines that the parser must refuse, each error naming what was wrong.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tq7ctl/command_line.h"

namespace tq7ctl {

struct RefusedCommandLine {
    std::vector<std::string_view> args;
    std::string_view named;  // must appear in the error
};

inline void ExpectRefused(std::span<const RefusedCommandLine> cases) {
    for (const RefusedCommandLine& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_FALSE(parsed.invocation) << shown;
        EXPECT_NE(parsed.error.find(c.named), std::string::npos) << shown << " gave: " << parsed.error;
    }
}

}  // namespace tq7ctl
