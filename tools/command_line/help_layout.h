#pragma once
// How the help lays out what the option table says: synopses, option lists, indented paragraphs.

#include <span>
#include <string>
#include <string_view>

#include "tools/command_line/option_table.h"

namespace cmdline {

// `lead` ("usage: tq7ctl ") and "usb set [USB OPTIONS] [--ip A] ...": the path, its operands, its
// options, then operands that may repeat; wrapped within `width` columns, the lines after the
// first indented below the first option. Ends without a line end.
std::string Synopsis(const Command& command, std::string_view lead, std::size_t width = 80);

// One entry per option ("  --baud N    the line speed ..."), the texts in one column; --help
// last when `withHelp`.
std::string OptionList(std::span<const Option* const> options, bool withHelp);

// Each line of `text` after `indent` spaces, every line ended.
std::string Indented(std::string_view text, std::size_t indent);

// `text` with every line longer than `width` broken at a space: what follows goes under the
// line's text (below an entry's description, not its name) and joins the next line where that
// goes on with the same text, so the help fits a terminal of 80 columns.
std::string FittedToWidth(std::string_view text, std::size_t width = 80);

}  // namespace cmdline
