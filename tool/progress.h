// Progress of a video run on standard error: redrawn in place while standard
// error is a terminal, then one summary line.
#ifndef MORVINTA_TOOL_PROGRESS_H
#define MORVINTA_TOOL_PROGRESS_H

#include <chrono>
#include <cstdint>

namespace morvinta::tool {

struct Progress {
    bool live = false;     // redraw a status line as frames are done
    bool summary = true;   // print the summary line at the end
    int64_t total = -1;    // frames expected, -1 when unknown
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDraw;
    bool drawn = false;
};

// `total` is -1 when the length of the stream is not known.
void StartProgress(Progress& progress, bool quiet, int64_t total);
void UpdateProgress(Progress& progress, int64_t done);
void FinishProgress(Progress& progress, int64_t done);
// Takes the status line away without a summary, before an error message.
void AbandonProgress(Progress& progress);

}  // namespace morvinta::tool

#endif  // MORVINTA_TOOL_PROGRESS_H
