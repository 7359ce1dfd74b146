// tq7sim's standard input as numbered lines, whatever pieces it arrives in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tq7sim/input_lines.h"

namespace {

using tq7sim::InputLines;

std::vector<std::string> Drain(InputLines& lines, std::vector<std::size_t>* numbers = nullptr) {
    std::vector<std::string> taken;
    while (const auto line = lines.Next()) {
        taken.push_back(line->text);
        if (numbers != nullptr) numbers->push_back(line->number);
    }
    return taken;
}

TEST(InputLines, CutsPiecesIntoNumberedLinesAndKeepsWhatIsNotEndedYet) {
    InputLines lines;
    std::vector<std::size_t> numbers;
    lines.Append("pl");
    EXPECT_TRUE(Drain(lines).empty());
    lines.Append("ug\n\nlist\nunp");
    EXPECT_EQ(Drain(lines, &numbers), (std::vector<std::string>{"plug", "", "list"}));
    lines.Append(std::string_view("lug \0x\n", 7));
    EXPECT_EQ(Drain(lines, &numbers), (std::vector<std::string>{std::string("unplug \0x", 9)}));
    EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3, 4}));
}

// A line of a megabyte in pieces of 512 bytes, as a pipe hands it over: it comes out whole, once.
TEST(InputLines, ALongLineInSmallPiecesComesOutWhole) {
    InputLines lines;
    const std::string piece(512, 'x');
    for (int i = 0; i < 2048; ++i) {
        lines.Append(piece);
        ASSERT_FALSE(lines.Next());
    }
    lines.Append("\nlist\n");
    const std::vector<std::string> taken = Drain(lines);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].size(), 512u * 2048u);
    EXPECT_EQ(taken[1], "list");
}

}  // namespace
