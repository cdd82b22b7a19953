/*
 * The dialog's preset list: each entry sets its preset's sliders and no
 * switch, the link does not pull the thresholds together, an index outside
 * the list changes nothing, and the list shows the entry the sliders stand at.
 */
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "preset_choice.h"

/* Settings that are no preset's, with both switches on. */
static morvinta_settings own_values(void)
{
    morvinta_settings settings = {MORVINTA_API_VERSION, 97, 97, 3, 200, 5, 1, 1, 1, 97, 5, 37};
    return settings;
}

static void each_entry_round_trips(void)
{
    const int count = morvinta_preset_count();
    CHECK(count > 1, "the library lists %d presets", count);
    int unequal_thresholds = 0;
    for (int index = 0; index < count; ++index) {
        morvinta_settings settings = own_values();
        CHECK(morvinta_gimp_choose_preset(&settings, index) == MORVINTA_OK, "preset %d cannot be chosen", index);
        CHECK(morvinta_settings_check(&settings) == MORVINTA_OK, "preset %d gives settings out of range", index);
        CHECK(settings.show_edges == 1 && settings.link_thresholds == 1, "preset %d changed a switch", index);
        CHECK(morvinta_gimp_matching_preset(&settings) == index, "after choosing preset %d the list shows %d",
              index, morvinta_gimp_matching_preset(&settings));
        unequal_thresholds += settings.threshold_a != settings.threshold_b;

        /* The switches are not the preset's business: another pair still matches. */
        settings.show_edges = 0;
        settings.link_thresholds = 0;
        CHECK(morvinta_gimp_matching_preset(&settings) == index, "preset %d no longer matches with the switches off",
              index);
    }
    /* Otherwise the link could be applied unseen. */
    CHECK(unequal_thresholds > 0, "no preset sets the two thresholds apart");
}

static void values_of_their_own_match_none(void)
{
    const morvinta_settings settings = own_values();
    CHECK(morvinta_gimp_matching_preset(&settings) == -1, "settings 97/97/3/200/5 match preset %d",
          morvinta_gimp_matching_preset(&settings));

    /* Each setting a preset sets moved one step off a preset of the
       reconstruction, whose smoothing values are the defaults: the method
       too, which would otherwise be taken for "default". */
    for (int setting = 0; setting < morvinta_setting_count(); ++setting) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        CHECK(morvinta_setting_describe(setting, &info) == MORVINTA_OK, "setting %d is not described", setting);
        if (info.kind == MORVINTA_KIND_SWITCH) continue;
        morvinta_settings moved;
        morvinta_settings_default(&moved, MORVINTA_API_VERSION);
        CHECK(morvinta_settings_preset(&moved, "drawing") == MORVINTA_OK, "no preset \"drawing\"");
        int value = 0;
        morvinta_settings_get(&moved, setting, &value);
        morvinta_settings_set(&moved, setting, value < info.maximum ? value + 1 : value - 1);
        CHECK(morvinta_gimp_matching_preset(&moved) == -1, "\"drawing\" with %s moved one step matches preset %d",
              info.key, morvinta_gimp_matching_preset(&moved));
    }

    morvinta_settings defaults;
    morvinta_settings_default(&defaults, MORVINTA_API_VERSION);
    CHECK(morvinta_gimp_matching_preset(&defaults) == 0 && strcmp(morvinta_preset_name(0), "default") == 0,
          "the defaults show as preset %d, not \"default\"", morvinta_gimp_matching_preset(&defaults));
}

static void an_index_outside_changes_nothing(void)
{
    const int outside[] = {-1, morvinta_preset_count(), 1000};
    for (size_t i = 0; i < sizeof outside / sizeof outside[0]; ++i) {
        morvinta_settings settings = own_values();
        const morvinta_settings before = settings;
        CHECK(morvinta_gimp_choose_preset(&settings, outside[i]) == MORVINTA_ERROR_UNKNOWN_PRESET,
              "index %d is taken as a preset", outside[i]);
        CHECK(memcmp(&settings, &before, sizeof settings) == 0, "index %d changed the settings", outside[i]);
    }
}

int main(void)
{
    each_entry_round_trips();
    values_of_their_own_match_none();
    an_index_outside_changes_nothing();
    if (check_failures != 0) fprintf(stderr, "preset choice: %d failed\n", check_failures);
    return check_failures != 0;
}
