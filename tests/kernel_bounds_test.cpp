// No kernel reads or writes a byte outside the frame: both images sit right
// against no-access pages, before the first pixel in one run and after the
// last pixel in another, around the whole image or around every row, so that
// a stray access crashes the test; a pattern in the readable padding shows
// stray writes between rows.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "support/filter_rig.h"
#include "support/kernel_comparison.h"
#include "support/page_guarded_image.h"

namespace {

// The run under way, for the crash report of a guard-page fault.
char gRunUnderWay[256] = "";

#ifndef _WIN32
void ReportFault(int signal) {
    const char prefix[] = "\nguard page hit during: ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, gRunUnderWay, std::strlen(gRunUnderWay));
    (void)!write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

using Against = PageGuardedImage::Against;
using Around = PageGuardedImage::Around;

struct GuardedRun {
    int32_t width, height, stride;
    Around around;
    Against against;
    FilterSettings settings;
    int32_t bands;  // bands run in turn on the calling thread
};

// The pattern check's verdict, or a note of what went wrong.
std::string RunGuarded(const GuardedRun& run, CpuLevel level) {
    PageGuardedImage current(run.width, run.height, run.stride, run.around, run.against);
    PageGuardedImage scratch(run.width, run.height, run.stride, run.around, run.against);
    current.Fill(NoiseFrame(run.width, run.height, static_cast<uint32_t>(run.width * 131 + run.height), true));

    auto host = std::make_unique<TestHost>();
    InitTestHost(*host, FilterDescriptor{}, run.bands);
    host->services.runMultiThreaded = RunBandsInTurn;
    FilterRig::ApplyTo(*host, run.settings);
    FrameInfo frame{0, current.pixels(), scratch.pixels(), run.width, run.height, current.stride()};
    if (ProcessFrameAtLevel(&host->handle, &frame, level) != 1) return "did not run";
    if (!current.PatternIntact() || !scratch.PatternIntact()) return "wrote outside the frame";
    return "";
}

class KernelBounds : public testing::TestWithParam<CpuLevel> {};

TEST_P(KernelBounds, TouchNothingOutsideTheFrame) {
    const CpuLevel level = GetParam();
    if (!CpuHasLevel(level)) {
        GTEST_SKIP() << "this CPU lacks " << CpuLevelName(level) << ": its kernels were not tested";
    }
#ifndef _WIN32
    std::signal(SIGSEGV, ReportFault);
    std::signal(SIGBUS, ReportFault);
#endif
    FilterSettings open;
    open.thresholdA = open.thresholdB = open.angleMask = 0;  // every interior pixel takes the blend path
    std::vector<int32_t> widths;
    for (int32_t w = 1; w <= 70; ++w) widths.push_back(w);
    widths.push_back(333);
    for (const int32_t width : widths) {
        for (const int32_t height : {1, 2, 3, 4, 5, 6, 9}) {
            // Padding 0 and 3 with guards around the image; a whole-page stride
            // with guards around every row.
            for (const int32_t padding : {0, 3, -1}) {
                for (const Against against : {Against::FirstPixel, Against::LastPixel}) {
                    for (const bool preview : {false, true}) {
                        const Around around = padding < 0 ? Around::EveryRow : Around::Image;
                        GuardedRun run{width, height, width + padding, around, against, open, 1 + width % 3};
                        run.settings.showEdges = preview;
                        std::snprintf(gRunUnderWay, sizeof gRunUnderWay, "%s on %dx%d, %s, against the %s pixel%s",
                                      CpuLevelName(level), width, height,
                                      around == Around::EveryRow ? "every row guarded"
                                                                 : ("stride " + std::to_string(run.stride)).c_str(),
                                      against == Against::FirstPixel ? "first" : "last", preview ? ", preview" : "");
                        const std::string fault = RunGuarded(run, level);
                        if (!fault.empty()) FAIL() << gRunUnderWay << ": " << fault;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, KernelBounds, testing::Values(CpuLevel::Scalar, CpuLevel::Sse2, CpuLevel::Avx2),
                         [](const testing::TestParamInfo<CpuLevel>& level) {
                             return std::string(CpuLevelName(level.param));
                         });

}  // namespace
