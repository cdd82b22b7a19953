#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace morvinta::quality {

std::string AsText(const Table& table) {
    std::vector<size_t> widths(table.header.size(), 0);
    const auto widen = [&](const std::vector<std::string>& row) {
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    };
    widen(table.header);
    for (const auto& row : table.rows) widen(row);
    std::string text = table.title + "\n";
    const auto line = [&](const std::vector<std::string>& row) {
        for (size_t i = 0; i < widths.size(); ++i) {
            const std::string cell = i < row.size() ? row[i] : "";
            const std::string pad(widths[i] - cell.size(), ' ');
            text += i == 0 ? "  " + cell + pad : "  " + pad + cell;
        }
        text += "\n";
    };
    line(table.header);
    for (const auto& row : table.rows) line(row);
    if (!table.note.empty()) text += "  " + table.note + "\n";
    return text;
}

std::string AsMarkdown(const Table& table) {
    std::string text = "**" + table.title + "**\n\n|";
    for (const std::string& cell : table.header) text += " " + cell + " |";
    text += "\n|";
    for (size_t i = 0; i < table.header.size(); ++i) text += i == 0 ? "---|" : "---:|";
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
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (std::isnan(value)) return "-";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string SignedFigure(double value, int decimals) {
    if (std::isinf(value) || std::isnan(value)) return Figure(value, decimals);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%+.*f", decimals, value);
    return buffer;
}

}  // namespace morvinta::quality
