/* The dialog's preset list (see preset_choice.h). */
#include "preset_choice.h"

#include <stddef.h>

/* Turns a list index into a preset name to apply it, and finds the way back by trial: each preset
   is applied to a copy of the settings, and the first copy that still equals the original outside
   the switches gives the index. */
int morvinta_gimp_choose_preset(morvinta_settings *settings, int index)
{
    const char *name = morvinta_preset_name(index);
    if (name == NULL) return MORVINTA_ERROR_UNKNOWN_PRESET;
    return morvinta_settings_preset(settings, name);
}

/* Whether the two hold the same values in every setting a preset sets: all
   but the switches. */
static int same_but_switches(const morvinta_settings *one, const morvinta_settings *other)
{
    for (int setting = 0; setting < morvinta_setting_count(); ++setting) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        int a = 0, b = 0;
        if (morvinta_setting_describe(setting, &info) != MORVINTA_OK || info.kind == MORVINTA_KIND_SWITCH) continue;
        /* A failed read counts as a difference. */
        if (morvinta_settings_get(one, setting, &a) != MORVINTA_OK ||
            morvinta_settings_get(other, setting, &b) != MORVINTA_OK || a != b)
            return 0;
    }
    return 1;
}

int morvinta_gimp_matching_preset(const morvinta_settings *settings)
{
    const int count = morvinta_preset_count();
    for (int index = 0; index < count; ++index) {
        /* A fresh copy for each try leaves the caller's settings alone and keeps the switches as
           they are. */
        morvinta_settings preset = *settings;
        if (morvinta_gimp_choose_preset(&preset, index) != MORVINTA_OK) continue;
        if (same_but_switches(&preset, settings)) return index;
    }
    return -1;
}
