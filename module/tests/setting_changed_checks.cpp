// The threshold link as the host drives it: which statuses copy one
// threshold to the other, and that RefreshWindow follows every copy and
// nothing else.
#include <string>

#include "check.h"
#include "check_groups.h"
#include "stack_offset_call.h"
#include "win_host.h"

using namespace morvinta::host;
using namespace morvinta::host::SliderIndex;
using namespace morvinta::host::CheckIndex;

namespace {

// One row: the host's state and the status before the callback, then the state it must leave
// behind.
struct SettingCase {
    const char* label;
    int32_t link;  // LinkThresholds; any non-zero value counts as ticked
    // In the cases below 0x10000 goes with a move of A and 0x10001 with a move of B; no other
    // status may copy.
    int32_t status;
    int32_t thresholdA;
    int32_t thresholdB;
    int32_t wantA;
    int32_t wantB;
    int32_t wantRefreshes;
};

// Rows that expect no copy start with unequal thresholds, so a wrong copy in either direction
// shows. With A at 40 and B at 96, status 0x10000 must leave 40 in both when linked, but 40 and 96
// when not.
const SettingCase kCases[] = {
    {"linked, A moved to 40", 1, 0x10000, 40, 96, 40, 40, 1},
    {"linked, B moved to 200", 1, 0x10001, 96, 200, 200, 200, 1},
    {"linked by a value other than 1", 7, 0x10000, 12, 96, 12, 12, 1},
    {"linked, A moved to 0", 1, 0x10000, 0, 256, 0, 0, 1},
    {"link just ticked while thresholds differ", 1, 0x20001, 96, 120, 96, 120, 0},
    {"linked, status 0", 1, 0, 96, 120, 96, 120, 0},
    {"linked, another slider moved", 1, 0x10002, 96, 120, 96, 120, 0},
    {"linked, PassCount moved", 1, 0x10004, 96, 120, 96, 120, 0},
    {"linked, every status bit set", 1, -1, 96, 120, 96, 120, 0},
    {"unlinked, A moved", 0, 0x10000, 40, 96, 40, 96, 0},
    {"unlinked, B moved", 0, 0x10001, 96, 200, 96, 200, 0},
    {"unlinked, another status", 0, 0x20000, 96, 120, 96, 120, 0},
};

// Zero threads leave the host without a runner, as this callback needs none; the offset is applied
// to the callback itself.
void RunCase(const FilterDescriptor& descriptor, const SettingCase& c, uint32_t offset) {
    SetCheckCase(std::string(c.label) + ", stack offset " + std::to_string(offset));
    WinHost host;
    InitWinHost(host, descriptor, 0, 0);
    host.kit.sliderValues[ThresholdA] = c.thresholdA;
    host.kit.sliderValues[ThresholdB] = c.thresholdB;
    host.kit.checkValues[LinkThresholds] = c.link;

    // The callback answers 1 whether or not it copied anything.
    CHECK_EQ(CallAtStackOffset(offset, descriptor.onSettingChanged, &host.kit.filter, c.status), 1);
    CHECK_EQ(host.kit.sliderValues[ThresholdA], c.wantA);
    CHECK_EQ(host.kit.sliderValues[ThresholdB], c.wantB);
    CHECK_EQ(host.refreshCount, c.wantRefreshes);
    if (c.wantRefreshes > 0) {
        // The copy must be in place when the host redraws.
        CHECK(host.refreshHandle == &host.kit.filter);
        CHECK_EQ(host.slidersAtRefresh[ThresholdA], c.wantA);
        CHECK_EQ(host.slidersAtRefresh[ThresholdB], c.wantB);
    }
    // Starts past the two thresholds, which the case itself sets; the other sliders must still
    // hold the descriptor's defaults.
    for (int32_t i = AngleMask; i < kSliderCount; ++i) CHECK_EQ(host.kit.sliderValues[i], descriptor.sliderDefaults[i]);
    CHECK_EQ(host.kit.checkValues[ShowEdges], 0);
    CHECK_EQ(host.kit.checkValues[LinkThresholds], c.link);
}

}  // namespace

void RunSettingChangedChecks(const FilterDescriptor& descriptor) {
    for (const SettingCase& c : kCases) {
        // A fresh host each time: 12 cases at 4 offsets make 48 runs.
        for (uint32_t offset : kStackOffsets) RunCase(descriptor, c, offset);
    }
}
