// The settings of a frame in the kernels' form, clamped to the settings
// table's ranges.
#include "morvinta/engine/edge_test.h"
#include "morvinta/engine/frame.h"
#include "morvinta/schema/settings_schema.h"

namespace morvinta::engine {
namespace {

using schema::ClampToRange;
using schema::Setting;
using schema::SettingId;

static_assert(Setting(SettingId::AngleMask).minimum == 0 && Setting(SettingId::AngleMask).maximum == kAngleTableSize - 1,
              "the angle mask indexes AngleTable");
static_assert(Setting(SettingId::ThresholdA).maximum <= 256 && Setting(SettingId::ThresholdB).maximum <= 256,
              "16 x a threshold squared stays within 32 bits and the edge test's clamp");
static_assert(Setting(SettingId::Strength).minimum == 0 && Setting(SettingId::Strength).maximum == 256,
              "the blend weighs the neighbours out of 256");

// Chosen on the real material's choose half (bench/quality): how closely the
// pixel beyond a step must match the far side (6/16 of the step), the share
// of the line's cover taken (three quarters: the whole cover overshoots on
// drawings, whose steps are not all where the samples put them), and how far
// a thin feature's pixel goes to its neighbours' mean (a half).
constexpr int32_t kReconstructMatch = 6;
constexpr int32_t kReconstructStrength = 192;
constexpr int32_t kReconstructThin = 128;

}  // namespace

// A host keeps every slider within its range; callers of our own may not, and
// a value outside it would index past AngleTable or overflow the squares and
// the blend, so it counts as the nearest value within.
PassParams DerivePassParams(int32_t thresholdA, int32_t thresholdB, int32_t angleMask, int32_t strength) {
    const int32_t ta = 16 * ClampToRange(Setting(SettingId::ThresholdA), thresholdA);
    const int32_t tb = 16 * ClampToRange(Setting(SettingId::ThresholdB), thresholdB);
    return PassParams{ta * ta, tb * tb, AngleTable[ClampToRange(Setting(SettingId::AngleMask), angleMask)],
                      ClampToRange(Setting(SettingId::Strength), strength)};
}

FrameParams DeriveFrameParams(int32_t thresholdA, int32_t thresholdB, int32_t angleMask, int32_t strength,
                              int32_t passCount, bool showEdges) {
    return FrameParams{DerivePassParams(thresholdA, thresholdB, angleMask, strength), passCount, showEdges};
}

ReconstructParams DeriveReconstructParams(int32_t edgeThreshold, int32_t reach, bool preview, int32_t detail) {
    const int32_t levels = ClampToRange(Setting(SettingId::EdgeThreshold), edgeThreshold);
    // 8-bit levels to the 0-4096 scale, rounded.
    return ReconstructParams{(levels * 4096 + 127) / 255, ClampToRange(Setting(SettingId::Reach), reach),
                             kReconstructMatch, kReconstructStrength, kReconstructThin, preview,
                             ClampToRange(Setting(SettingId::Detail), detail)};
}

// Only the top is clamped: a count of 0 or less runs no pass (the Windows
// host's frames are left as they were), while the schema's minimum is what a
// user may set.
int32_t PassesToRun(int32_t asked) {
    const int32_t most = Setting(SettingId::Passes).maximum;
    return asked > most ? most : (asked > 0 ? asked : 0);
}

}  // namespace morvinta::engine
