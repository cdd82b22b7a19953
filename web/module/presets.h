// The kit's presets for the page: names, summaries and the five slider
// values of each, from the one table every host reads.
#ifndef MORVINTA_WEB_PRESETS_H
#define MORVINTA_WEB_PRESETS_H

#include <cstdint>

namespace morvinta::web {

int32_t PresetCount();
// ASCII, NUL-terminated; "" for a preset past the end.
const char* PresetName(int32_t preset);
const char* PresetSummary(int32_t preset);
// The five slider values in the host's order, or null past the end.
const int32_t* PresetValues(int32_t preset);

}  // namespace morvinta::web

#endif  // MORVINTA_WEB_PRESETS_H
