// A frame with its two guarded images, a host and the settings, wired up the
// way the host wires them for ProcessFrame.
#ifndef MORVINTA_TESTS_FILTER_RIG_H
#define MORVINTA_TESTS_FILTER_RIG_H

#include <cstdint>
#include <memory>
#include <vector>

#include "guarded_image.h"
#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "morvinta/kernel_levels.h"
#include "testhost.h"
#include "noise_frame.h"
#include "reference_filter.h"

struct FilterRig {
    FilterRig(int32_t width, int32_t height, int32_t stride, int32_t threads = 1)
        : image(width, height, stride), scratch(width, height, stride), host(std::make_unique<TestHost>()) {
        InitTestHost(*host, *GetFilterTable(), threads);
        frame.hostWord0 = 0;
        frame.current = image.pixels();
        frame.scratch = scratch.pixels();
        frame.width = width;
        frame.height = height;
        frame.stride = stride;
    }

    void Apply(const Settings& s) { morvinta::testing::WriteSettings(host->kit, s); }

    int32_t Run() { return host->kit.filter.processFrame(&host->kit.filter, &frame); }
    int32_t RunAtLevel(const morvinta::engine::KernelLevel& level) {
        return morvinta::engine::RunFrameAtLevel(level, &host->kit.filter, &frame);
    }

    // The image that `current` points at, as a dense frame.
    std::vector<YcPixel> Output() const {
        return (frame.current == image.pixels() ? image : scratch).Dense();
    }

    bool CanariesIntact() const { return image.CanariesIntact() && scratch.CanariesIntact(); }

    GuardedImage image;
    GuardedImage scratch;
    std::unique_ptr<TestHost> host;
    FrameInfo frame{};
};

#endif  // MORVINTA_TESTS_FILTER_RIG_H
