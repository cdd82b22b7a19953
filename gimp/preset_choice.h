/* The dialog's preset list: the library's presets, by their index in
   morvinta_preset_name's order, and which of them the settings stand at.
   Needs nothing of GIMP, so that it is tested on its own. */
#ifndef MORVINTA_GIMP_PRESET_CHOICE_H
#define MORVINTA_GIMP_PRESET_CHOICE_H

#include <morvinta/morvinta.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes preset `index`'s values into `settings`: every setting but the
   switches (the method and the sliders); the switches keep theirs, and the
   link is not applied: a preset sets both thresholds, each to its own value. Returns MORVINTA_OK, or
   MORVINTA_ERROR_UNKNOWN_PRESET for an index outside the list (the settings
   then stay as they were). */
int morvinta_gimp_choose_preset(morvinta_settings *settings, int index);

/* The index of the first preset whose values the settings hold in every
   setting but the switches, or -1 when they hold values of their own. */
int morvinta_gimp_matching_preset(const morvinta_settings *settings);

#ifdef __cplusplus
}
#endif

#endif /* MORVINTA_GIMP_PRESET_CHOICE_H */
