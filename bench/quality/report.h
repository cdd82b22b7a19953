// Tables of figures, printed aligned for a terminal and written as Markdown.
#ifndef MORVINTA_QUALITY_REPORT_H
#define MORVINTA_QUALITY_REPORT_H

#include <string>
#include <vector>

namespace morvinta::quality {

struct Table {
    std::string title;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::string note;  // a line under the table, or ""
};

// Columns padded to their widest cell; the first left-aligned, the rest right.
std::string AsText(const Table& table);
// A Markdown pipe table under a bold title line.
std::string AsMarkdown(const Table& table);

// A figure with `decimals` places; "inf" for an infinite one.
std::string Figure(double value, int decimals);
// The same with its sign always shown.
std::string SignedFigure(double value, int decimals);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_REPORT_H
