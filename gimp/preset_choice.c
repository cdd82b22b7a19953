/* The dialog's preset list (see preset_choice.h). */
#include "preset_choice.h"

#include <stddef.h>

int morvinta_gimp_choose_preset(morvinta_settings *settings, int index)
{
    const char *name = morvinta_preset_name(index);
    if (name == NULL) return MORVINTA_ERROR_UNKNOWN_PRESET;
    return morvinta_settings_preset(settings, name);
}

int morvinta_gimp_matching_preset(const morvinta_settings *settings)
{
    const int count = morvinta_preset_count();
    for (int index = 0; index < count; ++index) {
        morvinta_settings preset = *settings;
        if (morvinta_gimp_choose_preset(&preset, index) != MORVINTA_OK) continue;
        if (preset.threshold_a == settings->threshold_a && preset.threshold_b == settings->threshold_b &&
            preset.angle_mask == settings->angle_mask && preset.strength == settings->strength &&
            preset.passes == settings->passes && preset.method == settings->method &&
            preset.edge_threshold == settings->edge_threshold && preset.reach == settings->reach)
            return index;
    }
    return -1;
}
