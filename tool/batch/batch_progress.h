// What a run over many files shows: a bar redrawn in place while standard
// error is a terminal, and a summary at the end with each failure.
#ifndef MORVINTA_TOOL_BATCH_BATCH_PROGRESS_H
#define MORVINTA_TOOL_BATCH_BATCH_PROGRESS_H

#include <cstdint>
#include <string>

namespace morvinta::tool {

struct BatchCounts {
    int64_t total = 0;
    int64_t done = 0;
    int64_t skipped = 0;
    int64_t failed = 0;
};

// The bar's text for `columns` columns of terminal:
// "[#####.....]  120 of 2000 files  45.2 files/s  0:41 left".
std::string BatchProgressLine(const BatchCounts& counts, double seconds, int columns);

// "1995 done, 3 skipped, 2 failed of 2000 files in 12.34 s (161.7 files/s)".
std::string BatchSummaryLine(const BatchCounts& counts, double seconds);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_BATCH_BATCH_PROGRESS_H
