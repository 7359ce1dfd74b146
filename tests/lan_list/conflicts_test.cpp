#include "lan_list/conflicts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/lan_list/answer.h"
#include "text/mac.h"

namespace {

using lanlisttest::Answer;
using lanlisttest::Ip;

// What FindConflicts says of each device, as "mac mac|this computer".
std::vector<std::string> Judge(const std::vector<AddpDevice>& devices, const std::vector<std::uint32_t>& own = {},
                               std::size_t notJudged = SIZE_MAX) {
    std::vector<const AddpDevice*> pointers;
    for (std::size_t i = 0; i < devices.size(); ++i) pointers.push_back(i == notJudged ? nullptr : &devices[i]);
    std::vector<std::string> out;
    for (const lanlist::Conflicts& conflicts : lanlist::FindConflicts(pointers, own)) {
        std::string text;
        for (const lanlist::Mac& mac : conflicts.sameAddress) text += text::MacText(mac) + " ";
        out.push_back(text + (conflicts.thisComputer ? "this computer" : ""));
    }
    return out;
}

TEST(Conflicts, TwoConvertersOnOneAddressAreMarkedBothWays) {
    const std::vector<AddpDevice> devices{Answer(1, "10.0.0.5"), Answer(2, "10.0.0.6"), Answer(3, "10.0.0.5"),
                                          Answer(4, "10.0.0.5")};
    EXPECT_EQ(Judge(devices), (std::vector<std::string>{"00:40:9d:00:00:03 00:40:9d:00:00:04 ", "",
                                                        "00:40:9d:00:00:01 00:40:9d:00:00:04 ",
                                                        "00:40:9d:00:00:01 00:40:9d:00:00:03 "}));
}

TEST(Conflicts, OneConverterHeardTwiceOrWithoutAnAddressIsNoClash) {
    const std::vector<AddpDevice> devices{Answer(1, "10.0.0.5", "eth0"), Answer(1, "10.0.0.5", "eth1", "10.0.0.1"),
                                          Answer(2, "0.0.0.0"), Answer(3, "0.0.0.0")};
    EXPECT_EQ(Judge(devices), (std::vector<std::string>{"", "", "", ""}));
}

TEST(Conflicts, AnAddressOfThisComputerAndARowNotJudged) {
    const std::vector<AddpDevice> devices{Answer(1, "192.168.1.1"), Answer(2, "192.168.1.7"), Answer(3, "192.168.1.7")};
    EXPECT_EQ(Judge(devices, {Ip("192.168.1.1")}),
              (std::vector<std::string>{"this computer", "00:40:9d:00:00:03 ", "00:40:9d:00:00:02 "}));
    EXPECT_EQ(Judge(devices, {}, 2), (std::vector<std::string>{"", "", ""})) << "a silent row neither clashes";
}

TEST(Conflicts, TheSentenceNamesEveryClash) {
    const AddpDevice device = Answer(1, "192.168.1.1");
    lanlist::Conflicts conflicts;
    EXPECT_EQ(lanlist::ConflictText(device, conflicts), "");
    conflicts.thisComputer = true;
    conflicts.sameAddress = {{0, 0x40, 0x9d, 0, 0, 2}, {0, 0x40, 0x9d, 0, 0, 3}};
    EXPECT_EQ(lanlist::ConflictText(device, conflicts),
              "192.168.1.1 is an address of this computer. 192.168.1.1 is also the address of 00:40:9d:00:00:02, "
              "00:40:9d:00:00:03.");
}

}  // namespace
