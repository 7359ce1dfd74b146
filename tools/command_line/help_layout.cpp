/*
 * Lays out help text from the option table. Synopsis builds a wrapped usage line, OptionList
 * aligns option names and their help in one column, and Indented shifts lines right. FittedToWidth
 * wraps finished text, using the two-space gap between an entry's name and its description to
 * decide where wrapped text hangs.
 */
#include "tools/command_line/help_layout.h"

#include <algorithm>
#include <vector>

#include "tools/command_line/joined.h"

namespace cmdline {
namespace {

// Not in any table; OptionList appends it on request, so help shows --help together with its short
// form.
const Option kHelpEntry{"-h, --help", "", "this text"};

std::string NameAndValue(const Option& option) {
    return option.value.empty() ? std::string(option.name) : Joined({option.name, " ", option.value});
}

}  // namespace

std::string Synopsis(const Command& command, std::string_view lead, std::size_t width) {
    std::vector<std::string> parts;
    for (const Operand& operand : command.operands)
        if (!operand.many) parts.emplace_back(operand.name);
    if (command.group != nullptr) parts.push_back(Joined({"[", command.group->name, "]"}));
    for (const Option* option : command.options)
        parts.push_back(Joined({"[", NameAndValue(*option), "]", option->repeatable ? "..." : ""}));
    for (const Operand& operand : command.operands)
        if (operand.many) parts.push_back(Joined({"[", operand.name, "...]"}));

    std::string text = std::string(lead) + std::string(command.path);
    if (!text.empty() && text.back() != ' ') text.append(" ");
    // The width of lead and path; each continued line is indented by this many spaces.
    const std::size_t continuation = text.size();
    std::size_t lineStart = 0;
    for (const std::string& part : parts) {
        // A part that would be first on its line is never moved, so a part wider than `width`
        // still goes on the line.
        const bool fresh = text.size() - lineStart == continuation;
        if (!fresh && text.size() - lineStart + part.size() > width) {
            // The space after the previous part becomes the line break.
            text.back() = '\n';
            lineStart = text.size();
            text.append(continuation, ' ');
        }
        text.append(part).append(" ");
    }
    // Removes the trailing space, which is the one after the path when there are no parts.
    text.pop_back();
    return text;
}

std::string OptionList(std::span<const Option* const> options, bool withHelp) {
    std::vector<const Option*> listed(options.begin(), options.end());
    if (withHelp) listed.push_back(&kHelpEntry);
    std::size_t widest = 0;
    for (const Option* option : listed) widest = std::max(widest, NameAndValue(*option).size());
    // The column is two spaces, the widest name, then two spaces: a widest "--baud N" of 8 gives
    // column 12.
    const std::size_t column = 2 + widest + 2;

    std::string text;
    for (const Option* option : listed) {
        const std::string name = NameAndValue(*option);
        const std::string lines = Indented(option->help, column);
        // Indented puts `column` spaces before the first help line, and the 2 + name characters
        // already written are cut from them. For "--baud N" in column 12, that leaves a 2-space
        // gap. An option with no help ends its line at the name.
        text.append("  ").append(name).append(lines.empty() ? "\n" : lines.substr(2 + name.size()));
    }
    return text;
}

std::string Indented(std::string_view text, std::size_t indent) {
    std::string indented;
    while (!text.empty()) {
        // A line with no '\n' runs to the end of the text. Empty lines get no indent.
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (end > 0) indented.append(indent, ' ').append(text.substr(0, end));
        indented.append("\n");
        // The min keeps the last line, which has no '\n', from removing past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return indented;
}

namespace {

std::size_t IndentOf(std::string_view line) { return std::min(line.find_first_not_of(' '), line.size()); }

// Where a broken line's text goes on: under the description of an entry ("  --seconds N  the
// time ..."), else under the line's first character.
std::size_t HangingIndent(std::string_view line) {
    constexpr std::size_t kWidestName = 40;
    const std::size_t indent = IndentOf(line);
    if (indent == 0 || indent == line.size()) return indent;
    const std::size_t gap = line.find("  ", indent);
    if (gap == std::string_view::npos) return indent;
    const std::size_t text = line.find_first_not_of(' ', gap);
    return text != std::string_view::npos && text < kWidestName ? text : indent;
}

}  // namespace

std::string FittedToWidth(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    // Using <= keeps an empty last line after a trailing '\n', so the join below restores it.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() <= width) continue;
        // A cut at or before `width` leaves the first part at most `width` characters long.
        const std::size_t cut = lines[i].rfind(' ', width);
        if (cut == std::string::npos || cut <= IndentOf(lines[i])) continue;  // one word wider than the line
        const std::size_t hang = HangingIndent(lines[i]);
        const std::string rest = lines[i].substr(cut + 1);
        // Drops the spaces before the cut so that the kept line ends on text.
        lines[i].erase(lines[i].find_last_not_of(' ', cut) + 1);
        // The next line goes on with this text when it stands under it: a paragraph's next line, or
        // the next line of an entry's description. The line made longer is fitted in turn.
        const bool nextGoesOn =
            i + 1 < lines.size() && IndentOf(lines[i + 1]) < lines[i + 1].size() && IndentOf(lines[i + 1]) == hang;
        // An inserted or lengthened line is examined again on a later pass, so a long line is
        // broken as many times as needed.
        if (nextGoesOn)
            lines[i + 1] = std::string(hang, ' ') + rest + ' ' + lines[i + 1].substr(hang);
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string(hang, ' ') + rest);
    }
    std::string fitted;
    for (std::size_t i = 0; i < lines.size(); ++i) fitted += (i == 0 ? "" : "\n") + lines[i];
    return fitted;
}

}  // namespace cmdline
