// The runs in which no kernel may touch a byte outside the frame: both
// images against no-access pages (see page_guarded_image.h), over widths 1 to
// 70 and a wide one, short heights, strides with and without padding, every
// interior pixel on the blend path, smoothing and preview. Free of any test
// framework, for the native suite and the Windows suite alike.
#ifndef MORVINTA_TESTS_BOUNDS_CASES_H
#define MORVINTA_TESTS_BOUNDS_CASES_H

#include <cstdio>
#include <string>
#include <vector>

#include "noise_frame.h"
#include "page_guarded_image.h"
#include "reference_filter.h"

struct GuardedRun {
    int32_t width, height, stride;
    PageGuardedImage::Around around;
    PageGuardedImage::Against against;
    Settings settings = DefaultFilterSettings();
    int32_t threads;
};

// The run under way, for a crash report when a guard page is hit.
inline char* RunUnderWay() {
    static char text[256] = "";
    return text;
}

inline std::vector<YcPixel> GuardedRunInput(const GuardedRun& run) {
    return NoiseFrame(run.width, run.height, static_cast<uint32_t>(run.width * 131 + run.height), true);
}

// Calls run(guardedRun) for every run of the level named `levelName`; run
// returns "" unless a pattern byte outside the frame changed. Returns the
// first complaint.
template <typename Run>
std::string SweepGuardedRuns(const char* levelName, Run run) {
    using Against = PageGuardedImage::Against;
    using Around = PageGuardedImage::Around;
    Settings open = DefaultFilterSettings();
    open.thresholdA = open.thresholdB = open.angleMask = 0;
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 70; ++w) widths.push_back(w);
    widths.push_back(333);
    for (const int32_t width : widths) {
        for (const int32_t height : {1, 2, 3, 4, 5, 6, 9}) {
            // Padding 0 and 3 with guards around the image; a whole-page
            // stride with guards around every row.
            for (const int32_t padding : {0, 3, -1}) {
                for (const Against against : {Against::FirstPixel, Against::LastPixel}) {
                    for (const bool preview : {false, true}) {
                        const Around around = padding < 0 ? Around::EveryRow : Around::Image;
                        GuardedRun r{width, height, width + padding, around, against, open, 1 + width % 3};
                        r.settings.showEdges = preview;
                        std::snprintf(RunUnderWay(), 256, "%s on %dx%d, %s %d, against the %s pixel%s",
                                      levelName, width, height,
                                      around == Around::EveryRow ? "every row guarded, threads" : "stride",
                                      around == Around::EveryRow ? r.threads : r.stride,
                                      against == Against::FirstPixel ? "first" : "last", preview ? ", preview" : "");
                        const std::string fault = run(r);
                        if (!fault.empty()) return std::string(RunUnderWay()) + ": " + fault;
                    }
                }
            }
        }
    }
    return "";
}

#endif  // MORVINTA_TESTS_BOUNDS_CASES_H
