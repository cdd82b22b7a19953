/*
 * Keeps the two threshold sliders equal while they are linked, copying the moved one's value to
 * the other.
 */
#include "morvinta/filter_table.h"

namespace {

void CopySlider(FilterDescriptor* handle, int32_t from, int32_t to) {
    handle->sliderValues[to] = handle->sliderValues[from];
    handle->services->refreshWindow(handle);
}

}  // namespace

int32_t MORVINTA_CDECL OnSettingChanged(FilterDescriptor* handle, int32_t status) {
    // Other codes with this bit pass too, but match neither threshold below and change nothing.
    if ((status & kStatusSliderMoved) == 0 || handle->checkValues[LinkThresholds] == 0) return 1;
    if (status == kStatusThresholdAMoved) {
        CopySlider(handle, ThresholdA, ThresholdB);
    } else if (status == kStatusThresholdBMoved) {
        CopySlider(handle, ThresholdB, ThresholdA);
    }
    return 1;
}
