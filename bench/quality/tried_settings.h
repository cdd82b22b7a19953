// Settings of the user's own for the quality benchmark's --try rows.
#ifndef MORVINTA_QUALITY_TRIED_SETTINGS_H
#define MORVINTA_QUALITY_TRIED_SETTINGS_H

#include <string>

#include "morvinta/kit/settings.h"

namespace morvinta::quality {

// "A B ANGLE STRENGTH PASSES", the five sliders in the tool's order, each in
// the filter's own range, over the defaults' other settings. False for
// anything else, leaving `settings` as it was.
bool ParseTried(const char* text, kit::Settings& settings);

// What --try takes, for the usage message: the five names with their ranges.
std::string TriedRanges();

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_TRIED_SETTINGS_H
