// The Windows host reports one moved slider at a time; the link rule says
// what that move makes of the two thresholds.
#include "morvinta/filter_table.h"
#include "morvinta/schema/threshold_link.h"

namespace {

using morvinta::schema::ApplyMove;
using morvinta::schema::ThresholdMove;
using morvinta::schema::ThresholdPair;
using namespace morvinta::host;

}  // namespace

int32_t MORVINTA_CDECL OnSettingChanged(FilterDescriptor* handle, int32_t status) {
    if ((status & kStatusSliderMoved) == 0 || handle->checkValues[CheckIndex::LinkThresholds] == 0) return 1;
    ThresholdMove move = ThresholdMove::None;
    if (status == kStatusThresholdAMoved) move = ThresholdMove::A;
    if (status == kStatusThresholdBMoved) move = ThresholdMove::B;
    if (move == ThresholdMove::None) return 1;
    int32_t* const sliders = handle->sliderValues;
    const ThresholdPair linked = ApplyMove(ThresholdPair{sliders[SliderIndex::ThresholdA], sliders[SliderIndex::ThresholdB]}, move, true);
    // The moved slider's value is written into the other one, and the host
    // is asked to show it, even when the two were equal already.
    sliders[move == ThresholdMove::A ? SliderIndex::ThresholdB : SliderIndex::ThresholdA] = move == ThresholdMove::A ? linked.b : linked.a;
    handle->services->refreshWindow(handle);
    return 1;
}
