// The settings record: defaults, ranges, names and words from the filter's
// settings table, values by number, and the command line's threshold rule.
#include <cstdio>

#include "errors.h"
#include "morvinta/morvinta.h"
#include "morvinta/schema/settings_schema.h"
#include "morvinta/schema/threshold_link.h"
#include "records.h"

namespace capi = morvinta::capi;
namespace schema = morvinta::schema;

extern "C" {

// A null record or another major leaves the record untouched, its version too, and nothing reports
// it. The major sits above the low eight bits: 0x0203 >> 8 gives 2.
void morvinta_settings_default(morvinta_settings* settings, unsigned version) {
    if (settings == nullptr || (version >> 8) != MORVINTA_API_VERSION_MAJOR) return;
    // A newer minor than ours gets the fields we know; the rest are the
    // caller's to fill, and the record says what we can read.
    const unsigned known = capi::KnownVersion(version) ? version : MORVINTA_API_VERSION;
    // The version goes in before the values, because WriteValues reads it to tell which fields the
    // record has. Storing `known` rather than the caller's newer number also lets the later calls
    // accept the record.
    settings->version = known;
    capi::WriteValues(capi::DefaultValues(), *settings);
}

// Setting numbers run from 0 to one less than this count, the bound morvinta_setting_describe
// checks.
int morvinta_setting_count(void) { return schema::kSettingCount; }

int morvinta_setting_find(const char* name) {
    const schema::SettingRow* row = schema::FindSetting(name);
    // -1 lies outside the table, so passing it on unchecked gets MORVINTA_ERROR_BAD_SETTING from
    // the calls that take a number.
    return row != nullptr ? static_cast<int>(row->id) : -1;
}

int morvinta_settings_get(const morvinta_settings* settings, int setting, int* value) {
    if (settings == nullptr || value == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (!capi::KnownVersion(settings->version)) return MORVINTA_ERROR_BAD_VERSION;
    // Null covers both a number outside the table and a setting newer than the record's version;
    // `*value` then keeps what it held.
    const int* field = capi::FieldOf(*settings, setting);
    if (field == nullptr) return MORVINTA_ERROR_BAD_SETTING;
    *value = *field;
    return MORVINTA_OK;
}

int morvinta_settings_set(morvinta_settings* settings, int setting, int value) {
    if (settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (!capi::KnownVersion(settings->version)) return MORVINTA_ERROR_BAD_VERSION;
    int* field = capi::FieldOf(*settings, setting);
    // The null test must come first: it rules out numbers outside the table before `setting`
    // indexes it. A refused value leaves the field as it was.
    if (field == nullptr || !schema::InRange(schema::kSettingTable[setting], value)) {
        return MORVINTA_ERROR_BAD_SETTING;
    }
    *field = value;
    return MORVINTA_OK;
}

int morvinta_settings_check(const morvinta_settings* settings) {
    if (settings == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    if (!capi::KnownVersion(settings->version)) return MORVINTA_ERROR_BAD_VERSION;
    // Settings the record's version lacks are read as defaults, so an older record isn't judged on
    // fields it doesn't have. Index 0 is a setting at fault, hence the test for below zero.
    return capi::FirstOutOfRange(capi::ReadValues(*settings)) < 0 ? MORVINTA_OK : MORVINTA_ERROR_BAD_SETTING;
}

// Null means no problem found, or no buffer to describe one in. Otherwise the result is the
// caller's own buffer and lives as long as it does.
const char* morvinta_settings_problem(const morvinta_settings* settings, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return nullptr;
    auto put = [&](const char* text) {
        // snprintf cuts long text to fit and still ends it with a zero, given that `size` is at
        // least 1 here.
        std::snprintf(buffer, size, "%s", text);
        return buffer;
    };
    if (settings == nullptr) return put("the settings record is null");
    if (!capi::KnownVersion(settings->version)) {
        return put("version: not a version of this library's API; fill the record with morvinta_settings_default");
    }
    const capi::Values values = capi::ReadValues(*settings);
    const int bad = capi::FirstOutOfRange(values);
    if (bad < 0) return nullptr;
    const schema::SettingRow& row = schema::kSettingTable[bad];
    char range[32];
    schema::RangeText(row, range, sizeof range);
    std::snprintf(buffer, size, "%s is %d: it takes %s", row.cName, values.of[bad], range);
    return buffer;
}

int morvinta_setting_describe(int setting, morvinta_setting_info* info) {
    if (info == nullptr) return MORVINTA_ERROR_NULL_POINTER;
    // The caller sets `info->version` before the call; it decides which fields may be written.
    if (!capi::KnownVersion(info->version)) return MORVINTA_ERROR_BAD_VERSION;
    if (setting < 0 || setting >= schema::kSettingCount) return MORVINTA_ERROR_BAD_SETTING;
    const schema::SettingRow& row = schema::kSettingTable[setting];
    // Every field below came with API 2.0; later ones go under their minor.
    info->key = row.key;
    info->c_name = row.cName;
    info->label = row.label;
    info->unit = row.unit;
    info->description = row.description;
    info->details = row.details;
    // Kinds other than Switch are reported as sliders.
    info->kind = row.kind == schema::SettingKind::Switch ? MORVINTA_KIND_SWITCH : MORVINTA_KIND_SLIDER;
    info->minimum = row.minimum;
    info->maximum = row.maximum;
    info->default_value = row.byDefault;
    // A 2.2 caller's record ends before choices.
    if (capi::MinorOf(info->version) >= 3) info->choices = row.choices;
    return MORVINTA_OK;
}

void morvinta_settings_link_given(morvinta_settings* settings, int given_a, int given_b) {
    if (settings == nullptr || !capi::KnownVersion(settings->version) || settings->link_thresholds == 0) return;
    // Any nonzero flag counts as given. Records with the link off have already returned, so the
    // last argument is constant.
    const schema::ThresholdPair linked =
        schema::ApplyMove(schema::ThresholdPair{settings->threshold_a, settings->threshold_b},
                          schema::MoveOfGiven(given_a != 0, given_b != 0), true);
    settings->threshold_a = linked.a;
    settings->threshold_b = linked.b;
}

}  // extern "C"
