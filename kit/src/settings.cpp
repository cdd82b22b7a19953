/*
 * Ties the Settings struct to the schema's table of settings and to the parameters the engine
 * takes. SettingValue and SetSettingValue reach a field by its id, which lets defaults, clamping
 * and range checks simply walk the table. Further down, settings become frame parameters and a
 * halo height, and the two thresholds pass through the schema's linking rules. The functions keep
 * no state here; the link between thresholds lives in an object the caller owns.
 */
#include "morvinta/kit/settings.h"

namespace morvinta::kit {
namespace {

using schema::kSettingTable;
using schema::SettingId;
using schema::SettingRow;
using schema::ThresholdPair;

ThresholdPair ThresholdsOf(const Settings& settings) { return ThresholdPair{settings.thresholdA, settings.thresholdB}; }

Settings WithThresholds(Settings settings, ThresholdPair thresholds) {
    settings.thresholdA = thresholds.a;
    settings.thresholdB = thresholds.b;
    return settings;
}

}  // namespace

// Fields start at zero and are then filled from the table, so a setting without a row would stay
// zero or false.
Settings DefaultSettings() {
    Settings settings{};
    for (const SettingRow& row : kSettingTable) SetSettingValue(settings, row.id, row.byDefault);
    return settings;
}

// Pulls each value into its row's range, where SettingsInRange only reports; FilterFrame uses the
// latter and refuses such settings rather than altering them.
Settings ClampSettings(Settings settings) {
    for (const SettingRow& row : kSettingTable) {
        SetSettingValue(settings, row.id, schema::ClampToRange(row, SettingValue(settings, row.id)));
    }
    return settings;
}

bool SettingsInRange(const Settings& settings) {
    for (const SettingRow& row : kSettingTable) {
        if (!schema::InRange(row, SettingValue(settings, row.id))) return false;
    }
    return true;
}

// Toggles read as 0 or 1, so they can go through the same range checks and comparisons as numbers.
// A new setting needs a case both here and in SetSettingValue.
int32_t SettingValue(const Settings& settings, SettingId id) {
    switch (id) {
        case SettingId::ThresholdA: return settings.thresholdA;
        case SettingId::ThresholdB: return settings.thresholdB;
        case SettingId::AngleMask: return settings.angleMask;
        case SettingId::Strength: return settings.strength;
        case SettingId::Passes: return settings.passCount;
        case SettingId::ShowEdges: return settings.showEdges ? 1 : 0;
        case SettingId::LinkThresholds: return settings.linkThresholds ? 1 : 0;
        case SettingId::Method: return settings.method;
        case SettingId::EdgeThreshold: return settings.edgeThreshold;
        case SettingId::Reach: return settings.reach;
        case SettingId::Detail: return settings.detail;
    }
    // Reached only by an id that is none of the cases above.
    return 0;
}

// Stores the value without a range check. Toggles take nonzero as on, so 5 written to ShowEdges
// reads back as 1. An id without a case changes nothing.
void SetSettingValue(Settings& settings, SettingId id, int32_t value) {
    switch (id) {
        case SettingId::ThresholdA: settings.thresholdA = value; break;
        case SettingId::ThresholdB: settings.thresholdB = value; break;
        case SettingId::AngleMask: settings.angleMask = value; break;
        case SettingId::Strength: settings.strength = value; break;
        case SettingId::Passes: settings.passCount = value; break;
        case SettingId::ShowEdges: settings.showEdges = value != 0; break;
        case SettingId::LinkThresholds: settings.linkThresholds = value != 0; break;
        case SettingId::Method: settings.method = value; break;
        case SettingId::EdgeThreshold: settings.edgeThreshold = value; break;
        case SettingId::Reach: settings.reach = value; break;
        case SettingId::Detail: settings.detail = value; break;
    }
}

// Any other method number counts as smoothing.
bool Reconstructs(const Settings& settings) {
    return settings.method == static_cast<int32_t>(engine::Method::Reconstruct);
}

engine::FrameParams FrameParamsOf(const Settings& settings) {
    engine::FrameParams params = engine::DeriveFrameParams(settings.thresholdA, settings.thresholdB, settings.angleMask,
                                                           settings.strength, settings.passCount, settings.showEdges);
    // The smoothing parameters are derived in either case; reconstruction then sets the method and
    // adds its own parameters on top.
    if (Reconstructs(settings)) {
        params.method = engine::Method::Reconstruct;
        params.reconstruct = engine::DeriveReconstructParams(settings.edgeThreshold, settings.reach, settings.showEdges,
                                                             settings.detail);
    }
    return params;
}

// Reads neither threshold, so linking them cannot change the result.
int32_t HaloRows(const Settings& settings) {
    if (Reconstructs(settings)) {
        // Passes false for the edge preview, so the halo is the same whether the preview is on or
        // off.
        return engine::RowReach(engine::DeriveReconstructParams(settings.edgeThreshold, settings.reach, false, settings.detail));
    }
    // The preview needs one row whatever the pass count. Otherwise it is a row per pass: 3 passes
    // give 3, and zero or fewer give 0.
    if (settings.showEdges) return 1;
    return settings.passCount > 0 ? settings.passCount : 0;
}

// Applies a single threshold move without keeping any link state between calls.
Settings SettledSettings(const Settings& settings, schema::ThresholdMove given) {
    return WithThresholds(settings, schema::ApplyMove(ThresholdsOf(settings), given, settings.linkThresholds));
}

// Starts the link as if the defaults had already been handed in and used, unlike the empty link
// that TakeNextThresholdsAsGiven sets.
schema::ThresholdLink LinkFromDefaults() {
    const ThresholdPair defaults = ThresholdsOf(DefaultSettings());
    return schema::ThresholdLink{true, defaults, defaults};
}

// Takes the link by reference because its state carries over from one call to the next.
// FilterFrame therefore calls this only after its checks and buffer reservations have succeeded.
Settings LinkedSettings(schema::ThresholdLink& link, const Settings& handed) {
    return WithThresholds(handed, schema::NextThresholds(link, ThresholdsOf(handed), handed.linkThresholds));
}

}  // namespace morvinta::kit
