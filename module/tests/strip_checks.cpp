// The host kit's core as a 32-bit Windows host would use it: pictures of
// several layouts converted, filtered strip by strip on this thread and
// converted back, byte for byte as the whole frame at once gives them.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "check.h"
#include "morvinta/filter_table.h"
#include "morvinta/kit/convert.h"
#include "morvinta/kit/strips.h"
#include "test_picture.h"
#include "whole_frame.h"

namespace kit = morvinta::kit;

// The whole-frame result serves as the reference: both routes start from the same input, converter
// and settings, so a differing byte can only come from cutting the frame into strips.
void RunStripChecks() {
    const kit::ImageFormat formats[] = {
        {kit::Layout::Yuv420, 37, 29, 8, 1, false}, {kit::Layout::Nv12, 20, 17, 10, 2, true},
        {kit::Layout::Yuv444, 9, 40, 16, 2, false}, {kit::Layout::Rgba, 33, 21, 8, 1, false},
        {kit::Layout::Rgb, 15, 3, 16, 2, false},    {kit::Layout::Mono, 70, 2, 12, 2, true},
    };
    // A fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(9);
    for (const kit::ImageFormat& format : formats) {
        // Zero is no real pass count: it selects the edge preview, run with passCount 1.
        for (int32_t passes : {1, 4, 8, 0}) {
            kit::Settings settings = kit::DefaultSettings();
            settings.thresholdA = settings.thresholdB = 10;
            settings.angleMask = 0;
            settings.passCount = passes == 0 ? 1 : passes;
            settings.showEdges = passes == 0;
            // Strip heights are whole multiples of the rows that share a chroma row, so no chroma
            // row is split between strips. The factor is 2 for 1 or 4 passes, 3 for 8, and 1 for
            // the preview.
            const int32_t stripRows = kit::RowsPerChromaRow(format.layout) * (1 + passes % 3);
            SetCheckCase("strips of " + std::to_string(stripRows) + " rows, layout " +
                         std::to_string(static_cast<int>(format.layout)) + ", " + std::to_string(format.width) + "x" +
                         std::to_string(format.height) + ", " + std::to_string(passes) + " passes (0: preview)");
            kit::Converter converter;
            if (!CHECK(kit::InitConverter(converter, format) == kit::ConverterStatus::Ready)) continue;
            TestPicture input(format, 4), whole(format, 4), strips(format, 4);
            input.FillEdgy(random);
            FilterWholeFrame(converter, settings, input, whole);
            kit::StripBuffer buffer;
            // Sized after the settings are complete, since the rows needed depend on them as well
            // as on the strip height.
            CHECK(kit::ReserveStripBuffer(buffer, format.width, kit::StripBufferRows(stripRows, settings)));
            // The job holds pointers to the converter and the buffer, so both must outlive the
            // ProcessInStrips call.
            const kit::StripJob job{&converter,      &kit::ScalarConversionKernels(), input.In(), strips.Out(),
                                    settings, &morvinta::engine::ScalarLevel(), stripRows, &buffer, 1};
            CHECK(kit::ProcessInStrips(job, kit::RunStripsInTurn, nullptr) == kit::StripStatus::Done);
            ByteDifference d;
            // FirstDifference fills d only when the pictures differ, so d is read only after a
            // failed check.
            if (!CHECK(!FirstDifference(strips, whole, d))) {
                std::printf("       plane %d, row %d, byte %u: %d instead of %d\n", static_cast<int>(d.plane),
                            static_cast<int>(d.row), static_cast<unsigned>(d.byte), d.got, d.expected);
            }
            // A write outside the picture would not show in the comparison above, so the guards
            // are checked separately.
            CHECK(strips.GuardsIntact());
        }
    }
    std::printf("strips: done\n");
}
