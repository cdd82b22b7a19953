/*
 * Builds the text of the progress bar and of the closing summary from the counts and the seconds
 * gone, and leaves the printing to the caller. Both count skipped and failed inputs as finished,
 * and the bar's time left assumes the average rate so far.
 */
#include "batch/batch_progress.h"

#include <cstdio>

namespace morvinta::tool {

namespace {

// Rounds to the nearest second: 41.6 gives "0:42" and 3725 gives "1:02:05".
std::string Duration(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

std::string BatchProgressLine(const BatchCounts& counts, double seconds, int columns) {
    const int64_t finished = counts.done + counts.skipped + counts.failed;
    const double rate = seconds > 0 ? static_cast<double>(finished) / seconds : 0.0;
    char tail[160];
    const std::string left =
        rate > 0 ? Duration(static_cast<double>(counts.total - finished) / rate) + " left" : std::string("--:-- left");
    std::snprintf(tail, sizeof tail, "  %lld of %lld files  %.1f files/s  %s", static_cast<long long>(finished),
                  static_cast<long long>(counts.total), rate, left.c_str());
    if (counts.failed > 0) {
        std::snprintf(tail + std::string(tail).size(), sizeof tail - std::string(tail).size(), "  %lld failed",
                      static_cast<long long>(counts.failed));
    }
    const std::string text(tail);
    // The bar takes what the figures leave of the line, between 10 and 40 columns.
    int width = columns - static_cast<int>(text.size()) - 3;
    // Of the three columns taken off, two are the brackets and one stays free, so the line does
    // not fill the last column and wrap. Figures 44 characters long in 80 columns leave 80 - 44 -
    // 3 = 33 for the bar, and 120 of 2000 files fill 120 * 33 / 2000 = 1 of them.
    if (width > 40) width = 40;
    // Too narrow for a bar: the figures stand alone, without the two spaces that part them from
    // it.
    if (width < 10) return text.substr(2);
    const int64_t filled = counts.total > 0 ? finished * width / counts.total : width;
    std::string bar = "[";
    for (int i = 0; i < width; ++i) bar += i < filled ? '#' : '.';
    return bar + "]" + text;
}

std::string BatchSummaryLine(const BatchCounts& counts, double seconds) {
    const int64_t finished = counts.done + counts.skipped + counts.failed;
    char line[200];
    std::snprintf(line, sizeof line, "%lld done, %lld skipped, %lld failed of %lld file%s in %.2f s (%.1f files/s)",
                  static_cast<long long>(counts.done), static_cast<long long>(counts.skipped),
                  static_cast<long long>(counts.failed), static_cast<long long>(counts.total),
                  counts.total == 1 ? "" : "s", seconds, seconds > 0 ? static_cast<double>(finished) / seconds : 0.0);
    return line;
}

}  // namespace morvinta::tool
