// The lines the device-information dialog lists from a report's reply.

#include "usb_console/info_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(InfoReplyLines, StartAtIndexFourteenWithOneSpaceAndLeaveThePromptOut) {
    const struct {
        const char* reply;
        Lines lines;
    } cases[] = {
        // The echo's own CR is at 14: a lone space first, then every answer line whole.
        {"display device\r\nLine one\r\n#>", {" ", " Line one"}},
        {"show permissions\r\nroot: all\r\n#>", {" ", " root: all"}},
        // The echo's CR lies before 14: the first answer line loses two characters.
        {"show network\r\nabcdef\r\n#>", {" cdef"}},
        {"show network\r\n\r\nipaddress : 1.2.3.4\r\n#> ", {" ", " ipaddress : 1.2.3.4"}},
        {"display device\r\n\r\n\r\n#>", {" ", " ", " "}},
        {"display device\r\nno end", {" "}},
        {"show network\r\nabcdef", {}},  // no CR at or after 14
        {"display devic", {}},           // shorter than 14
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(usbconsole::InfoReplyLines(c.reply), c.lines) << c.reply;
}

}  // namespace
