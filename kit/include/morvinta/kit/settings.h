// The filter's seven settings as one record, for every host of ours: names,
// ranges and defaults come from the settings table (morvinta/schema), and
// the threshold link is the one rule of morvinta/schema/threshold_link.h.
#ifndef MORVINTA_KIT_SETTINGS_H
#define MORVINTA_KIT_SETTINGS_H

#include <cstdint>

#include "morvinta/engine/frame.h"
#include "morvinta/schema/settings_schema.h"
#include "morvinta/schema/threshold_link.h"

namespace morvinta::kit {

// The values a host keeps for the filter, one field a row of the table.
struct Settings {
    int32_t thresholdA;
    int32_t thresholdB;
    int32_t angleMask;
    int32_t strength;
    int32_t passCount;
    bool showEdges;
    bool linkThresholds;
    // The reconstruction method's (records written before it take the table's defaults).
    int32_t method = schema::Setting(schema::SettingId::Method).byDefault;
    int32_t edgeThreshold = schema::Setting(schema::SettingId::EdgeThreshold).byDefault;
    int32_t reach = schema::Setting(schema::SettingId::Reach).byDefault;
    int32_t detail = schema::Setting(schema::SettingId::Detail).byDefault;
};

// The table's defaults for all seven values.
Settings DefaultSettings();

// Every value brought into its row's range. The filter trusts its caller to
// keep them there (the angle mask indexes a table), so a host that takes
// values from outside clamps them first.
Settings ClampSettings(Settings settings);

// Whether every value lies in its row's range.
bool SettingsInRange(const Settings& settings);

// A value by its row; switches read 1 when on and take any non-zero value as
// on.
int32_t SettingValue(const Settings& settings, schema::SettingId id);
void SetSettingValue(Settings& settings, schema::SettingId id, int32_t value);

// The settings in the engine's form for one frame.
engine::FrameParams FrameParamsOf(const Settings& settings);

// The rows above and below a strip that one frame's filtering reads: one per
// smoothing pass, or one for the edge preview, 0 when there are no passes;
// the reconstruction's reach and two for reconstruct.
int32_t HaloRows(const Settings& settings);

// The settings as a user gave them, once, before the frames (a command line,
// a page, a call's keywords): with the link on, a threshold given on its own
// sets the other one too (ApplyMove of the link rule).
Settings SettledSettings(const Settings& settings, schema::ThresholdMove given);

// A link that has seen the defaults handed and used, so that a threshold set
// alone before the first frame carries the other one, as on the command line.
schema::ThresholdLink LinkFromDefaults();

// The settings to filter a frame with, given everything a host handed over
// for it (a host that hands every value every frame): the thresholds by the
// link rule (NextThresholds), the rest as handed. Updates the link.
Settings LinkedSettings(schema::ThresholdLink& link, const Settings& handed);

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_SETTINGS_H
