// The contact sheet: for each kind, the same crop of the input, the truth,
// the defaults' output, the best preset's and the best peer's, enlarged with
// square pixels, under labels in the demo's bitmap font.
#ifndef MORVINTA_QUALITY_CONTACT_SHEET_H
#define MORVINTA_QUALITY_CONTACT_SHEET_H

#include <string>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

constexpr int32_t kCropSize = 48;
constexpr int32_t kCropZoom = 4;

struct SheetRow {
    std::string label;                 // "line art: preset lines, peer gblur 0.7"
    Region crop;                       // kCropSize x kCropSize
    std::vector<const Picture*> panels;  // input, truth, default, best preset, best peer (null: left grey)
};

// The column labels, in the order of SheetRow::panels.
const std::vector<std::string>& SheetColumns();

// The crop of the scene where the input strays furthest from the truth.
Region MostAliasedCrop(const TestScene& scene);

// The sheet under `columns` (SheetColumns() unless given), one label a panel.
Picture ComposeSheet(const std::vector<SheetRow>& rows, const std::vector<std::string>& columns = SheetColumns());

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_CONTACT_SHEET_H
