#pragma once
// Tab-separated lines as a table for people at a terminal: each column as wide as its widest
// text, two spaces between columns. Where the output goes to a program, the tabs stay.

#include <string>
#include <vector>

namespace tq7ctl {

// The lines (UTF-8, without line ends) with their tabs turned into padding, each with a line end;
// the last column of a line is not padded, and no line ends in blanks.
std::string AlignedColumns(const std::vector<std::string>& tabLines);

}  // namespace tq7ctl
