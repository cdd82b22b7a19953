/*
 * Lays out a table of ready-made strings as padded text or as Markdown, and turns numbers into
 * those strings. Both layouts ask RightAligned which columns hold figures, so they agree on
 * alignment. The header decides how many columns there are and must hold at least one cell.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace morvinta::quality {
namespace {

// Judges by the first character or two, so "3x3" passes as a figure. An empty cell and the "-"
// that Figure gives for a missing value pass too, and do not turn a column of figures to the left.
bool LooksNumeric(const std::string& cell) {
    if (cell.empty() || cell == "-" || cell == "inf") return true;
    const char c = cell[0];
    return (c >= '0' && c <= '9') || ((c == '+' || c == '-') && cell.size() > 1 && cell[1] >= '0' && cell[1] <= '9');
}

// Columns of figures are set to the right, columns of words to the left.
std::vector<bool> RightAligned(const Table& table) {
    // Columns start as figures, and a single cell of words turns one for good; without rows, all
    // but the first stay right-aligned.
    std::vector<bool> right(table.header.size(), true);
    right[0] = false;
    for (const auto& row : table.rows) {
        for (size_t i = 1; i < row.size() && i < right.size(); ++i) right[i] = right[i] && LooksNumeric(row[i]);
    }
    return right;
}

}  // namespace

std::string AsText(const Table& table) {
    std::vector<size_t> widths(table.header.size(), 0);
    const auto widen = [&](const std::vector<std::string>& row) {
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    };
    widen(table.header);
    for (const auto& row : table.rows) widen(row);
    std::string text = table.title + "\n";
    const std::vector<bool> right = RightAligned(table);
    const auto line = [&](const std::vector<std::string>& row) {
        std::string out;
        for (size_t i = 0; i < widths.size(); ++i) {
            const std::string cell = i < row.size() ? row[i] : "";
            // Cannot go below zero, since `widen` has already seen the header and every row.
            const std::string pad(widths[i] - cell.size(), ' ');
            out += right[i] ? "  " + pad + cell : "  " + cell + pad;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    };
    line(table.header);
    for (const auto& row : table.rows) line(row);
    if (!table.note.empty()) text += "  " + table.note + "\n";
    return text;
}

std::string AsMarkdown(const Table& table) {
    // The blank line ends the title's paragraph, so that the table starts a block of its own.
    std::string text = "**" + table.title + "**\n\n|";
    for (const std::string& cell : table.header) text += " " + cell + " |";
    text += "\n|";
    const std::vector<bool> right = RightAligned(table);
    for (size_t i = 0; i < table.header.size(); ++i) text += right[i] ? "---:|" : "---|";
    text += "\n";
    for (const auto& row : table.rows) {
        text += "|";
        for (const std::string& cell : row) text += " " + cell + " |";
        text += "\n";
    }
    if (!table.note.empty()) text += "\n" + table.note + "\n";
    return text + "\n";
}

std::string Figure(double value, int decimals) {
    // Caught before printing, because the C library's own spelling of these values varies between
    // platforms.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (std::isnan(value)) return "-";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string SignedFigure(double value, int decimals) {
    // Leaves these to Figure, so an infinite gain reads "inf" without a plus sign.
    if (std::isinf(value) || std::isnan(value)) return Figure(value, decimals);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%+.*f", decimals, value);
    return buffer;
}

}  // namespace morvinta::quality
