/*
 * Tests FindConflicts, which takes one pointer per list row (null for a row not judged) plus this
 * computer's addresses, and returns one Conflicts per row in the same order. A row is marked when
 * another converter shares its address on a link that meets its own, when its address is one of
 * this computer's, or when its MAC answers from other addresses. SameAddressText and SameMacText
 * render those lists with at most ten entries and a "+N more" count. ConflictText turns a
 * Conflicts into the sentence shown to the user.
 */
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
    // A null pointer at notJudged takes that row out of the judging; the SIZE_MAX default leaves
    // every row in.
    for (std::size_t i = 0; i < devices.size(); ++i) pointers.push_back(i == notJudged ? nullptr : &devices[i]);
    std::vector<std::string> out;
    for (const lanlist::Conflicts& conflicts : lanlist::FindConflicts(pointers, own)) {
        std::string text;
        const std::string others = lanlist::SameAddressText(conflicts);
        // A space goes between the other MACs and "this computer" only when both are present, so a
        // row that is only this computer's address reads "this computer" alone.
        out.push_back(others + (others.empty() || !conflicts.thisComputer ? "" : " ") +
                      (conflicts.thisComputer ? "this computer" : ""));
    }
    return out;
}

TEST(Conflicts, TwoConvertersOnOneAddressAreMarkedBothWays) {
    const std::vector<AddpDevice> devices{Answer(1, "10.0.0.5"), Answer(2, "10.0.0.6"), Answer(3, "10.0.0.5"),
                                          Answer(4, "10.0.0.5")};
    EXPECT_EQ(Judge(devices),
              (std::vector<std::string>{"00:40:9d:00:00:03 00:40:9d:00:00:04", "",
                                        "00:40:9d:00:00:01 00:40:9d:00:00:04", "00:40:9d:00:00:01 00:40:9d:00:00:03"}));
}

TEST(Conflicts, OneConverterHeardTwiceOrWithoutAnAddressIsNoClash) {
    const std::vector<AddpDevice> devices{Answer(1, "10.0.0.5", "eth0"), Answer(1, "10.0.0.5", "eth1", "10.0.0.1"),
                                          Answer(2, "0.0.0.0"), Answer(3, "0.0.0.0")};
    EXPECT_EQ(Judge(devices), (std::vector<std::string>{"", "", "", ""}));
}

TEST(Conflicts, OneAddressClashesOnlyOnLinksThatMeet) {
    const std::vector<AddpDevice> devices{
        Answer(1, "10.0.0.5", "eth0", "10.0.0.1", 24), Answer(2, "10.0.0.5", "eth1", "10.0.0.1", 24),
        Answer(3, "10.0.0.5", "eth2", "10.0.0.200", 16),  // a wider subnet holding eth0's
        Answer(4, "10.0.0.5", "eth3", "172.16.0.1", 24),  // another site behind another card
    };
    EXPECT_EQ(Judge(devices),
              (std::vector<std::string>{"00:40:9d:00:00:02 00:40:9d:00:00:03", "00:40:9d:00:00:01 00:40:9d:00:00:03",
                                        "00:40:9d:00:00:01 00:40:9d:00:00:02", ""}));
}

// Each of a crowd names ten others and how many more, so judging a crowd costs in proportion to it.
TEST(Conflicts, ACrowdOnOneAddressNamesTenOthersAndHowManyMore) {
    std::vector<AddpDevice> devices;
    for (int i = 0; i < 4096; ++i) {
        devices.push_back(Answer(0, "10.0.0.5"));
        // Bytes 4 and 5 take the index, giving 4096 distinct MACs ending 00:00 to 0f:ff, so the
        // rows are separate converters rather than one heard again.
        devices.back().mac[4] = static_cast<std::uint8_t>(i >> 8);
        devices.back().mac[5] = static_cast<std::uint8_t>(i);
    }
    const std::vector<std::string> judged = Judge(devices);
    // The first row names the next ten MACs, and of its 4095 others that leaves 4095 - 10 = 4085
    // for the count.
    EXPECT_EQ(judged.front(),
              "00:40:9d:00:00:01 00:40:9d:00:00:02 00:40:9d:00:00:03 00:40:9d:00:00:04 00:40:9d:00:00:05 "
              "00:40:9d:00:00:06 00:40:9d:00:00:07 00:40:9d:00:00:08 00:40:9d:00:00:09 00:40:9d:00:00:0a +4085 more");
    EXPECT_TRUE(judged.back().starts_with("00:40:9d:00:00:00 00:40:9d:00:00:01 ")) << judged.back();
    EXPECT_TRUE(judged.back().ends_with(" +4085 more")) << judged.back();
}

// One MAC from two addresses, as answers of one run or rows of two cards, marks each with the
// others' addresses on any link; one address heard twice, 0.0.0.0 or a row not judged marks nothing.
TEST(Conflicts, OneMacAnsweringFromSeveralAddressesNamesTheOthers) {
    const std::vector<AddpDevice> devices{
        Answer(1, "10.0.0.5"), Answer(1, "10.0.0.6", "eth1", "172.16.0.1"),
        Answer(1, "10.0.0.5"), Answer(1, "0.0.0.0"),
        Answer(2, "10.0.0.7"), Answer(2, "10.0.0.7", "eth1", "172.16.0.1"),
        Answer(3, "10.0.0.8"), Answer(3, "10.0.0.9"),
    };
    std::vector<const AddpDevice*> pointers;
    for (const AddpDevice& device : devices) pointers.push_back(&device);
    pointers[7] = nullptr;
    std::vector<std::string> judged;
    for (const lanlist::Conflicts& conflicts : lanlist::FindConflicts(pointers, {}))
        judged.push_back(lanlist::SameMacText(conflicts));
    EXPECT_EQ(judged, (std::vector<std::string>{"10.0.0.6", "10.0.0.5", "10.0.0.6", "", "", "", "", ""}));

    // Each of a flood from one MAC names ten and how many more, at a cost in proportion to it.
    std::vector<AddpDevice> flood;
    for (int i = 0; i < 4096; ++i)
        flood.push_back(Answer(1, "10.0." + std::to_string(i >> 8) + '.' + std::to_string(i & 0xff)));
    flood.front().ipAddress = Ip("10.1.0.0");
    pointers.clear();
    for (const AddpDevice& device : flood) pointers.push_back(&device);
    const std::vector<lanlist::Conflicts> crowd = lanlist::FindConflicts(pointers, {});
    EXPECT_EQ(lanlist::SameMacText(crowd.front()),
              "10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4 10.0.0.5 10.0.0.6 10.0.0.7 10.0.0.8 10.0.0.9 10.0.0.10 +4085 more");
    EXPECT_EQ(lanlist::SameMacText(crowd.back()),
              "10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4 10.0.0.5 10.0.0.6 10.0.0.7 10.0.0.8 10.0.0.9 10.0.0.10 +4085 more");
}

TEST(Conflicts, AnAddressOfThisComputerAndARowNotJudged) {
    const std::vector<AddpDevice> devices{Answer(1, "192.168.1.1"), Answer(2, "192.168.1.7"), Answer(3, "192.168.1.7")};
    // Row 0 holds this computer's 192.168.1.1. Below, with row 2 left out, row 1 loses its only
    // partner and nothing is marked.
    EXPECT_EQ(Judge(devices, {Ip("192.168.1.1")}),
              (std::vector<std::string>{"this computer", "00:40:9d:00:00:03", "00:40:9d:00:00:02"}));
    EXPECT_EQ(Judge(devices, {}, 2), (std::vector<std::string>{"", "", ""})) << "a silent row neither clashes";
}

TEST(Conflicts, TheSentenceNamesEveryClash) {
    const AddpDevice device = Answer(1, "192.168.1.1");
    lanlist::Conflicts conflicts;
    // An empty Conflicts gives an empty sentence.
    EXPECT_EQ(lanlist::ConflictText(device, conflicts), "");
    conflicts.thisComputer = true;
    conflicts.sameAddress = {{0, 0x40, 0x9d, 0, 0, 2}, {0, 0x40, 0x9d, 0, 0, 3}};
    // The this-computer sentence comes first, then the same-address one, with MACs separated by
    // commas.
    EXPECT_EQ(lanlist::ConflictText(device, conflicts),
              "192.168.1.1 is an address of this computer. 192.168.1.1 is also the address of 00:40:9d:00:00:02, "
              "00:40:9d:00:00:03.");
    conflicts.moreSameAddress = 4085;
    // A nonzero moreSameAddress appends " and N more" after the last listed MAC.
    EXPECT_TRUE(lanlist::ConflictText(device, conflicts).ends_with("00:40:9d:00:00:03 and 4085 more."));
    conflicts = {};
    conflicts.sameMacAt = {Ip("192.168.1.2")};
    EXPECT_EQ(lanlist::ConflictText(device, conflicts), "The same MAC also answers from 192.168.1.2.");
    conflicts.sameAddress = {{0, 0x40, 0x9d, 0, 0, 2}};
    conflicts.sameMacAt.push_back(Ip("192.168.1.3"));
    conflicts.moreSameMacAt = 2;
    // Each kind of clash is its own sentence, joined by a space, and the same-MAC list gets its
    // count the same way.
    EXPECT_EQ(lanlist::ConflictText(device, conflicts),
              "192.168.1.1 is also the address of 00:40:9d:00:00:02. The same MAC also answers from 192.168.1.2, "
              "192.168.1.3 and 2 more.");
}

}  // namespace
