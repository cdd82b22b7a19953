/*
 * Draws a one-line frame counter on standard error and closes it with a summary. StartProgress
 * comes first, as it resets the state the other calls read. UpdateProgress redraws the line;
 * FinishProgress and AbandonProgress wipe it, the latter without a summary.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace morvinta::tool {

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double FramesPerSecond(int64_t done, double seconds) {
    return seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
}

}  // namespace

void StartProgress(Progress& progress, bool quiet, int64_t total) {
    progress = Progress{};
    // With standard error redirected to a file, the summary is still printed but the live line is
    // not.
    progress.live = !quiet && ::isatty(STDERR_FILENO) == 1;
    progress.summary = !quiet;
    progress.total = total;
    progress.start = std::chrono::steady_clock::now();
    progress.lastDraw = progress.start;
}

void UpdateProgress(Progress& progress, int64_t done) {
    if (!progress.live) return;
    const auto now = std::chrono::steady_clock::now();
    // The first call draws at once, later ones at least 100 ms apart: at 1000 fps, about one frame
    // in 100 shows.
    if (progress.drawn && now - progress.lastDraw < std::chrono::milliseconds(100)) return;
    progress.lastDraw = now;
    progress.drawn = true;
    const double fps = FramesPerSecond(done, SecondsSince(progress.start));
    // A negative total stands for an unknown length.
    if (progress.total >= 0) {
        std::fprintf(stderr, "\r\033[Kframe %lld of %lld, %.1f fps", static_cast<long long>(done),
                     static_cast<long long>(progress.total), fps);
    } else {
        std::fprintf(stderr, "\r\033[Kframe %lld, %.1f fps", static_cast<long long>(done), fps);
    }
    std::fflush(stderr);
}

void FinishProgress(Progress& progress, int64_t done) {
    if (progress.drawn) std::fprintf(stderr, "\r\033[K");
    if (progress.summary) {
        const double seconds = SecondsSince(progress.start);
        std::fprintf(stderr, "morvinta: %lld frame%s in %.2f s (%.1f fps)\n", static_cast<long long>(done),
                     done == 1 ? "" : "s", seconds, FramesPerSecond(done, seconds));
    }
    std::fflush(stderr);
}

void AbandonProgress(Progress& progress) {
    if (progress.drawn) std::fprintf(stderr, "\r\033[K");
    progress.drawn = false;
}

}  // namespace morvinta::tool
