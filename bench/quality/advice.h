// The README's "You see / Change" rows, each tried on the scene that shows
// it, with the figures that say whether the change does what the row says.
#ifndef MORVINTA_QUALITY_ADVICE_H
#define MORVINTA_QUALITY_ADVICE_H

#include <string>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

struct AdviceCheck {
    std::string seen;     // what the user sees
    std::string change;   // what the row tells them to change
    std::string scene;    // "cel", "text: fine print, dark on light"
    std::string figures;  // what was measured, with the numbers
    std::string verdict;  // "yes", "no", or "no: " and why
};

// `scenes` in Kinds() order.
std::vector<AdviceCheck> CheckAdvice(const std::vector<TestScene>& scenes, int32_t threads);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_ADVICE_H
