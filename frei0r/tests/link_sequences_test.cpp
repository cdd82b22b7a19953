// The table of link sequences every host runs, through the plug-in: each
// step's thresholds and link set as parameters before a frame, and the frame
// filtered as the C library filters the picture with the step's used values.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <utility>

#include "link_sequences.h"
#include "loaded_plugin.h"
#include "morvinta/morvinta.h"

namespace morvinta::frei0r::test {
namespace {

constexpr uint32_t kWidth = 96, kHeight = 64;

// Gray 8 x 8 blocks, each with diagonal edges of its own height, 4 to 252
// levels in steps of 8: as a sharp step, over a ramp, and as a step with an
// overshoot (a gradient of half its contrast), so that thresholds a few
// steps apart, of gradient or of contrast, filter it differently.
Picture ContrastLadder() {
    Picture picture;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint32_t block = (y / 8) * (kWidth / 8) + x / 8;
            const uint32_t rise = 4 + 8 * (block % 32);
            const uint32_t phase = (x + y) % 8;
            uint32_t twice = 0;  // twice the level, in units of the rise
            switch ((block / 32) % 3) {
                case 0: twice = phase < 4 ? 0 : 2; break;
                case 1: twice = phase < 3 ? 0 : phase == 3 ? 1 : 2; break;
                default: twice = phase < 4 ? 0 : phase == 4 ? 2 : 1; break;
            }
            const uint32_t level = rise * twice / 2;
            picture.push_back(level | level << 8 | level << 16 | 0xff000000u);
        }
    }
    return picture;
}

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
    const Picture in = ContrastLadder();
    const Plugin& plugin = LoadedPlugin();
    std::map<std::pair<int32_t, int32_t>, Picture> byLibrary;  // the output for each pair used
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
            Picture& expected = byLibrary[{used.a, used.b}];
            if (expected.empty()) expected = LibraryFiltered(in, used);
            EXPECT_TRUE(SamePicture(Update(instance, in), expected))
                << "expected thresholds " << used.a << " and " << used.b;
        }
        plugin.destruct(instance);
    }
    // The picture tells every pair apart, so that an output equal to the
    // library's proves the pair.
    for (auto x = byLibrary.begin(); x != byLibrary.end(); ++x) {
        for (auto y = std::next(x); y != byLibrary.end(); ++y) {
            EXPECT_NE(x->second, y->second) << x->first.first << "," << x->first.second << " and " << y->first.first
                                            << "," << y->first.second << " filter alike";
        }
    }
}

}  // namespace
}  // namespace morvinta::frei0r::test
