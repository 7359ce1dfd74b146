/*
 * Tests CurrentList, which takes converter answers one at a time through Take or TakeNewSettings
 * and, for each, returns the row it landed in and a Change. Rows are keyed by the MAC (Answer's
 * first argument) together with the interface name and local address that heard it. EndRound
 * closes a round and returns the rows that fell silent or lost a marked second address, once
 * kSilentAfterRounds rounds pass without an answer. At most kMaxRows rows are kept, and further
 * new MACs are counted in NotKept. Clear empties both. JudgeRows reads the list to give each row
 * its address clashes and reachability.
 */
#include "lan_list/current_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lan_list/judged_rows.h"
#include "tests/lan_list/answer.h"
#include "text/ipv4.h"

namespace {

using lanlist::Change;
using lanlist::CurrentList;
using lanlisttest::Answer;

TEST(CurrentList, RowsAreKeyedByConverterAndInterfaceAndUpdatedInPlace) {
    CurrentList list;
    // Different MACs, so each answer appends a row, 0 then 1.
    EXPECT_EQ(list.Take(Answer(1, "10.0.0.5")).change, Change::kAppeared);
    EXPECT_EQ(list.Take(Answer(2, "10.0.0.6")).change, Change::kAppeared);
    // Same key and address within the same round: the answer is found in place, with nothing to
    // report.
    const auto again = list.Take(Answer(1, "10.0.0.5"));
    EXPECT_EQ(again.row, 0u);
    EXPECT_EQ(again.change, Change::kSame);

    // A converter that moved answers from its new address alone in the next round.
    EXPECT_TRUE(list.EndRound().empty());
    // After a round has ended, a new address from the same key replaces the row's address rather
    // than being marked as a second one.
    const auto moved = list.Take(Answer(1, "10.0.0.9"));
    EXPECT_EQ(moved.row, 0u);
    EXPECT_EQ(moved.change, Change::kChanged);
    EXPECT_EQ(list.Rows()[0].device.ipAddress, lanlisttest::Ip("10.0.0.9"));

    // The same MAC heard on eth1 is a different key, so it appends row 2 and leaves row 0 alone.
    const auto otherLink = list.Take(Answer(1, "10.0.0.9", "eth1", "10.0.0.1"));
    EXPECT_EQ(otherLink.row, 2u);
    EXPECT_EQ(otherLink.change, Change::kAppeared);
    // Same interface name but another local address is still another key, giving row 3.
    const auto otherAddressOfTheLink = list.Take(Answer(1, "10.0.0.9", "eth1", "10.9.0.1"));
    EXPECT_EQ(otherAddressOfTheLink.row, 3u);
    EXPECT_EQ(list.Rows().size(), 4u);

    // Clear restarts row numbering at 0.
    list.Clear();
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_EQ(list.Take(Answer(2, "10.0.0.6")).row, 0u);
}

TEST(CurrentList, AConverterHeardThroughTheGroupAndByAddressIsOneRowThatKeepsWhereItWasAsked) {
    CurrentList list;
    AddpDevice asked = Answer(1, "192.168.1.5");
    asked.askedAt = lanlisttest::Ip("192.168.1.5");
    EXPECT_EQ(list.Take(asked).change, Change::kAppeared);
    // The group answer carries no askedAt but matches the same key, so it updates row 0 in place
    // and the askedAt from the first answer survives.
    const auto throughTheGroup = list.Take(Answer(1, "192.168.1.5"));
    EXPECT_EQ(throughTheGroup.row, 0u);
    EXPECT_EQ(throughTheGroup.change, Change::kSame);
    EXPECT_EQ(list.Rows().size(), 1u);
    EXPECT_EQ(list.Rows()[0].device.askedAt, asked.askedAt);
}

TEST(CurrentList, ARowFallsSilentAfterMissingRoundsAndComesBack) {
    CurrentList list;
    list.Take(Answer(1, "10.0.0.5"));
    list.Take(Answer(2, "10.0.0.6"));
    EXPECT_TRUE(list.EndRound().empty()) << "both answered this round";
    // Only MAC 2 answers in these kSilentAfterRounds - 1 rounds, so row 0 misses one fewer round
    // than the limit and stays audible.
    for (int round = 1; round < CurrentList::kSilentAfterRounds; ++round) {
        list.Take(Answer(2, "10.0.0.6"));
        EXPECT_TRUE(list.EndRound().empty()) << "round " << round;
        EXPECT_FALSE(list.Rows()[0].silent);
    }
    // This is row 0's kSilentAfterRounds-th missed round, so EndRound reports index 0.
    list.Take(Answer(2, "10.0.0.6"));
    EXPECT_EQ(list.EndRound(), std::vector<std::size_t>{0});
    EXPECT_TRUE(list.Rows()[0].silent);
    EXPECT_FALSE(list.Rows()[1].silent);
    // A row already silent is not reported again by later rounds.
    EXPECT_TRUE(list.EndRound().empty()) << "a silent row falls silent once";

    // An answer for a silent row reports kBack and resets its miss count.
    EXPECT_EQ(list.Take(Answer(1, "10.0.0.5")).change, Change::kBack);
    EXPECT_FALSE(list.Rows()[0].silent);
    EXPECT_EQ(list.Rows()[0].missedRounds, 0);
}

TEST(CurrentList, AnAnswerMissedNowAndThenNeverSilencesARow) {
    CurrentList list;
    list.Take(Answer(1, "10.0.0.5"));
    for (int round = 0; round < 10; ++round) {
        // MAC 1 answers once every kSilentAfterRounds rounds, so its gap stays one short of the
        // limit. With a limit of 3, it answers in rounds 0, 3, 6 and 9, and never misses more than
        // two rounds in a row.
        if (round % CurrentList::kSilentAfterRounds == 0) list.Take(Answer(1, "10.0.0.5"));
        EXPECT_TRUE(list.EndRound().empty()) << "round " << round;
    }
}

}  // namespace

namespace {

// A flood of new MACs fills the list once; answers of listed converters are still taken.
TEST(CurrentList, KeepsAsManyRowsAsOneRunAndCountsTheNewConvertersBeyond) {
    CurrentList list;
    AddpDevice answer = Answer(0, "10.0.0.5");
    // Writes n into MAC bytes 3 to 5, so every n is a distinct MAC. n = 0 leaves the MAC Answer(0,
    // ...) already had, since the later reset to zero finds that first row.
    const auto takeNumber = [&](std::size_t n) {
        answer.mac[3] = static_cast<std::uint8_t>(n >> 16);
        answer.mac[4] = static_cast<std::uint8_t>(n >> 8);
        answer.mac[5] = static_cast<std::uint8_t>(n);
        return list.Take(answer).change;
    };
    for (std::size_t n = 0; n < CurrentList::kMaxRows; ++n) ASSERT_EQ(takeNumber(n), Change::kAppeared);
    // With kMaxRows rows present, each further new MAC is refused and counted, and the row count
    // stays at kMaxRows.
    EXPECT_EQ(takeNumber(CurrentList::kMaxRows), Change::kNotKept);
    EXPECT_EQ(takeNumber(CurrentList::kMaxRows + 1), Change::kNotKept);
    EXPECT_EQ(list.Rows().size(), CurrentList::kMaxRows);
    EXPECT_EQ(list.NotKept(), 2u);
    answer.ipAddress = lanlisttest::Ip("10.0.0.6");
    answer.mac[3] = answer.mac[4] = answer.mac[5] = 0;
    // A MAC already in the list is still taken when the list is full; its new address reports
    // kChanged.
    EXPECT_EQ(list.Take(answer).change, Change::kChanged);
    // Clear also zeroes the NotKept count and makes room again.
    list.Clear();
    EXPECT_EQ(list.NotKept(), 0u);
    EXPECT_EQ(takeNumber(7), Change::kAppeared);
}

TEST(JudgedRows, ASilentRowIsJudgedForReachButClashesWithNothing) {
    CurrentList list;
    list.Take(Answer(1, "192.168.1.7"));
    list.Take(Answer(2, "10.9.9.9"));
    list.Take(Answer(3, "192.168.1.7"));
    std::vector<lanlist::JudgedRow> rows = lanlist::JudgeRows(list, {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].conflicts.sameAddress.size(), 1u);
    EXPECT_TRUE(rows[1].whyUnreachable.has_value());
    EXPECT_EQ(rows[2].conflicts.sameAddress.size(), 1u);

    // Row 0 misses every one of the following kSilentAfterRounds rounds and so goes silent; rows 1
    // and 2 keep answering.
    list.EndRound();
    for (int round = 0; round < CurrentList::kSilentAfterRounds; ++round) {
        list.Take(Answer(2, "10.9.9.9"));
        list.Take(Answer(3, "192.168.1.7"));
        list.EndRound();
    }
    const std::uint32_t own[] = {lanlisttest::Ip("10.9.9.9")};
    rows = lanlist::JudgeRows(list, own);
    EXPECT_TRUE(rows[0].silent);
    EXPECT_FALSE(rows[0].conflicts.Any());
    EXPECT_FALSE(rows[2].conflicts.Any()) << "the silent row clashes with nothing";
    EXPECT_TRUE(rows[1].conflicts.thisComputer);
    EXPECT_TRUE(rows[1].whyUnreachable.has_value());
}

}  // namespace

namespace {

// One converter's answers round by round, as "10.0.0.5 10.0.0.6" in the order they came ("=" before
// an address: what it said it holds once it took new settings), and after each round's answers
// what its row shows as "address|other addresses".
TEST(CurrentList, OneConverterAnsweringFromTwoAddressesIsMarkedInsteadOfFlipping) {
    // The rounds strings hold the answers of one round separated by spaces, and shown holds the
    // row's expected text after that round.
    struct Case {
        const char* name;
        std::vector<std::string> rounds;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"moved between rounds", {"10.0.0.5", "10.0.0.6", "10.0.0.6"}, {"10.0.0.5|", "10.0.0.6|", "10.0.0.6|"}},
        {"both in each round, in either order",
         {"10.0.0.5 10.0.0.6", "10.0.0.6 10.0.0.5", "10.0.0.5 10.0.0.6", "10.0.0.6 10.0.0.5"},
         {"10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6"}},
        // Not heard from its address before the other this round: taken as moved, once.
        {"the other first in the round it appears",
         {"10.0.0.5", "10.0.0.6 10.0.0.5", "10.0.0.5 10.0.0.6"},
         {"10.0.0.5|", "10.0.0.6|10.0.0.5", "10.0.0.6|10.0.0.5"}},
        // The address shown gives way once it missed a round; the one it left lapses like a silent row.
        {"one of the two stops answering",
         {"10.0.0.5 10.0.0.6", "10.0.0.6", "10.0.0.6", "10.0.0.6", "10.0.0.6"},
         {"10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6", "10.0.0.6|10.0.0.5", "10.0.0.6|10.0.0.5", "10.0.0.6|"}},
        {"an answer now and then from the other keeps the mark",
         {"10.0.0.5 10.0.0.6", "10.0.0.5", "10.0.0.5", "10.0.0.5 10.0.0.6", "10.0.0.5"},
         {"10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6", "10.0.0.5|10.0.0.6"}},
        {"without an address yet, then with one", {"0.0.0.0 10.0.0.5", "10.0.0.5"}, {"10.0.0.5|", "10.0.0.5|"}},
        {"a flood of addresses marks the first few",
         {"10.0.0.1 10.0.0.2 10.0.0.3 10.0.0.4 10.0.0.5 10.0.0.6 10.0.0.7 10.0.0.8 10.0.0.9 10.0.0.10 10.0.0.11 "
          "10.0.0.12 10.0.0.13"},
         {"10.0.0.1|10.0.0.2 10.0.0.3 10.0.0.4 10.0.0.5 10.0.0.6 10.0.0.7 10.0.0.8 10.0.0.9 10.0.0.10 10.0.0.11"}},
        // The old address answering late in the round of the change is no second address.
        {"new settings taken", {"10.0.0.5 =10.0.0.6 10.0.0.5", "10.0.0.6"}, {"10.0.0.6|", "10.0.0.6|"}},
        {"new settings where a second address was marked",
         {"10.0.0.5 10.0.0.6", "=10.0.0.6", "10.0.0.6"},
         {"10.0.0.5|10.0.0.6", "10.0.0.6|", "10.0.0.6|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentList list;
        for (std::size_t round = 0; round < c.rounds.size(); ++round) {
            std::istringstream answers(c.rounds[round]);
            for (std::string address; answers >> address;) {
                // A leading '=' sends the rest of the token through TakeNewSettings; other tokens
                // go through Take.
                const auto taken = address.starts_with('=') ? list.TakeNewSettings(Answer(1, address.substr(1)))
                                                            : list.Take(Answer(1, address));
                // Every case uses one MAC, so whatever the address, each answer must land in row
                // 0.
                EXPECT_EQ(taken.row, 0u);
            }
            ASSERT_EQ(list.Rows().size(), 1u);
            const std::vector<lanlist::JudgedRow> judged = lanlist::JudgeRows(list, {});
            // Builds "address|others" from the judged row: its IPv4 text, '|', and SameMacText of
            // its conflicts, which is empty when no second address is marked.
            EXPECT_EQ(text::Ipv4Text(judged[0].device.ipAddress) + '|' + lanlist::SameMacText(judged[0].conflicts),
                      c.shown[round])
                << "round " << round;
            // The round ends only after the check, so the shown text reflects answers before that
            // round's misses are counted.
            list.EndRound();
        }
    }
}

// What the window and --watch learn of a mark as it comes and goes.
TEST(CurrentList, AMarkComingAndLapsingIsAChange) {
    CurrentList list;
    EXPECT_EQ(list.Take(Answer(1, "10.0.0.5")).change, Change::kAppeared);
    // A second address within the same round marks the row, and that mark reports as kChanged.
    EXPECT_EQ(list.Take(Answer(1, "10.0.0.6")).change, Change::kChanged);
    EXPECT_EQ(list.Take(Answer(1, "10.0.0.6")).change, Change::kSame);
    EXPECT_TRUE(list.EndRound().empty());
    for (int round = 1; round < CurrentList::kSilentAfterRounds; ++round) {
        EXPECT_EQ(list.Take(Answer(1, "10.0.0.5")).change, Change::kSame);
        EXPECT_TRUE(list.EndRound().empty()) << "round " << round;
    }
    list.Take(Answer(1, "10.0.0.5"));
    EXPECT_EQ(list.EndRound(), std::vector<std::size_t>{0}) << "the other address lapsed";
    EXPECT_TRUE(list.Rows()[0].otherAddresses.empty());
}

}  // namespace
