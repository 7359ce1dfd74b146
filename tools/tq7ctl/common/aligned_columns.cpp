/*
 * Lays out tab-separated lines as padded columns in two passes. The first pass splits every line
 * into cells and records each column's widest character count. The second pads every cell except a
 * line's last to that width, then adds the two-space gap. Rows may hold different numbers of
 * cells, and a column's width comes only from the rows that reach it.
 */
#include "tools/tq7ctl/common/aligned_columns.h"

#include <algorithm>
#include <string_view>

#include "text/utf8.h"

namespace tq7ctl {
namespace {

constexpr std::string_view kGap = "  ";

// Splits on every tab and keeps empty cells, so "a\t\tb" gives "a", "", "b" and a line without a
// tab is one cell.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) return cells;
        from = tab + 1;
    }
}

// Characters, not bytes: a name such as "Łódź" takes four columns.
std::size_t Width(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size(); at += text::Utf8OrLatin1CharacterAt(text, at).length) ++width;
    return width;
}

}  // namespace

std::string AlignedColumns(const std::vector<std::string>& tabLines) {
    std::vector<std::vector<std::string_view>> rows;
    std::vector<std::size_t> widths;
    for (const std::string& line : tabLines) {
        rows.push_back(Cells(line));
        const std::vector<std::string_view>& cells = rows.back();
        if (widths.size() < cells.size()) widths.resize(cells.size());
        for (std::size_t column = 0; column < cells.size(); ++column)
            widths[column] = std::max(widths[column], Width(cells[column]));
    }
    std::string text;
    for (const std::vector<std::string_view>& cells : rows) {
        std::string line;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            line += cells[column];
            if (column + 1 < cells.size())
                line += std::string(widths[column] - Width(cells[column]), ' ') + std::string(kGap);
        }
        // Trims the padding left after empty trailing cells; a line of only blanks becomes empty,
        // since npos + 1 wraps to 0.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

}  // namespace tq7ctl
