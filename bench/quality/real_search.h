// The search on the real material's choose half: the seed method's best
// settings for drawings, for photographs at no more harm to clean ones than
// the defaults', and for both at once. What it finds becomes rows of the
// tool, measured on both halves like the presets: the ceiling of the seed's
// method that a preset, or a new method, is held against.
#ifndef MORVINTA_QUALITY_REAL_SEARCH_H
#define MORVINTA_QUALITY_REAL_SEARCH_H

#include <string>
#include <vector>

#include "real_material.h"
#include "real_rows.h"

namespace morvinta::quality {

struct RealSearchOptions {
    int32_t drawings = 48;  // of the choose half, taken evenly through it
    int32_t threads = 1;
};

// Rows named "searched: drawings", "searched: photos" and "searched: both",
// each the tool with the five sliders the search found; progress to standard
// error.
std::vector<Row> SearchOnChooseHalf(const std::vector<RealSet>& sets, const RealSearchOptions& options);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_REAL_SEARCH_H
