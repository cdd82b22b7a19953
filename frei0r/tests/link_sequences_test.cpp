// The table of link sequences every host runs, through the plug-in: each
// step's thresholds and link set as parameters before a frame, and the frame
// filtered as the C library filters the picture with the step's used values.
#include <gtest/gtest.h>

#include "link_sequences.h"
#include "loaded_plugin.h"
#include "morvinta/morvinta.h"

namespace morvinta::frei0r::test {
namespace {

constexpr uint32_t kWidth = 160, kHeight = 90;

Picture LibraryFiltered(const Picture& in, schema::ThresholdPair used) {
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.width = static_cast<int>(kWidth);
    format.height = static_cast<int>(kHeight);
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    settings.threshold_a = used.a;
    settings.threshold_b = used.b;
    settings.link_thresholds = 0;
    Picture out(in.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    EXPECT_EQ(morvinta_filter_packed(&format, &settings, bytes, reinterpret_cast<unsigned char*>(out.data()), nullptr),
              MORVINTA_OK);
    return out;
}

TEST(LinkSequences, ThePluginFiltersWithTheUsedValuesOfEveryStep) {
    morvinta_settings defaults;
    morvinta_settings_default(&defaults, MORVINTA_API_VERSION);
    const Picture in = TestPicture(kWidth, kHeight);
    const Plugin& plugin = LoadedPlugin();
    // Steps whose link outcome differs from the values handed, and those of
    // them the picture cannot tell apart: (70, 30) and (30, 30) filter alike.
    int linkedSteps = 0, untold = 0;
    for (const schema::LinkSequence& sequence : schema::kLinkSequences) {
        SCOPED_TRACE(sequence.name);
        f0r_instance_t instance = plugin.construct(kWidth, kHeight);
        ASSERT_NE(instance, nullptr);
        for (int32_t s = 0; s < sequence.steps; ++s) {
            const schema::LinkStep& step = sequence.step[s];
            SCOPED_TRACE("step " + std::to_string(s + 1));
            schema::ThresholdPair used = step.used;
            // A frei0r host sets only what a user gave, over the defaults
            // the plug-in describes: those are the values its link sees
            // first. So a lone threshold handed linked at the first frame
            // carries the other, as on the tool's command line.
            const schema::ThresholdPair before{defaults.threshold_a, defaults.threshold_b};
            if (s == 0 && step.linked) used = schema::ApplyMove(step.handed, schema::MoveBetween(before, step.handed), true);
            SetAll(instance, {{ThresholdAParam, step.handed.a / 256.0},
                              {ThresholdBParam, step.handed.b / 256.0},
                              {LinkThresholdsParam, step.linked ? 1.0 : 0.0}});
            const Picture expected = LibraryFiltered(in, used);
            EXPECT_TRUE(SamePicture(Update(instance, in), expected))
                << "expected thresholds " << used.a << " and " << used.b;
            if (used != step.handed) {
                ++linkedSteps;
                if (expected == LibraryFiltered(in, step.handed)) ++untold;
            }
        }
        plugin.destruct(instance);
    }
    EXPECT_GE(linkedSteps, 8);
    EXPECT_LE(untold, 1) << "the test picture no longer tells the link's outcomes apart";
}

}  // namespace
}  // namespace morvinta::frei0r::test
