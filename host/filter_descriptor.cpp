// The filter's constant descriptor, built from the settings table: the
// labels, defaults and ranges of the Windows host's sliders and checkboxes
// are the table's rows in the host's order. Texts are Shift-JIS (code page
// 932) bytes.
#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "morvinta/schema/settings_schema.h"
#include "morvinta/version.h"

namespace {

using morvinta::schema::HostControl;
using morvinta::schema::HostControlCount;
using morvinta::schema::HostControlRow;
using morvinta::host::kCheckCount;
using morvinta::host::kSliderCount;

static_assert(HostControlCount(HostControl::Slider) == kSliderCount, "the host records name every slider");
static_assert(HostControlCount(HostControl::Checkbox) == kCheckCount, "the host records name every checkbox");

const char kName[] = "Morvinta";
const char kInformation[] = "Morvinta version " MORVINTA_VERSION " by the Morvinta developers";

constexpr const char* SliderLabel(int32_t i) { return HostControlRow(HostControl::Slider, i).hostLabel; }
constexpr int32_t SliderDefault(int32_t i) { return HostControlRow(HostControl::Slider, i).byDefault; }
constexpr int32_t SliderMinimum(int32_t i) { return HostControlRow(HostControl::Slider, i).minimum; }
constexpr int32_t SliderMaximum(int32_t i) { return HostControlRow(HostControl::Slider, i).maximum; }
constexpr const char* CheckLabel(int32_t i) { return HostControlRow(HostControl::Checkbox, i).hostLabel; }
constexpr int32_t CheckDefault(int32_t i) { return HostControlRow(HostControl::Checkbox, i).byDefault; }

// Constant data, filled at compile time: the module runs no code of its own
// when it is loaded.
constexpr const char* kSliderLabels[kSliderCount] = {SliderLabel(0), SliderLabel(1), SliderLabel(2), SliderLabel(3),
                                                    SliderLabel(4)};
constexpr int32_t kSliderDefaults[kSliderCount] = {SliderDefault(0), SliderDefault(1), SliderDefault(2),
                                                  SliderDefault(3), SliderDefault(4)};
constexpr int32_t kSliderMinimums[kSliderCount] = {SliderMinimum(0), SliderMinimum(1), SliderMinimum(2),
                                                  SliderMinimum(3), SliderMinimum(4)};
constexpr int32_t kSliderMaximums[kSliderCount] = {SliderMaximum(0), SliderMaximum(1), SliderMaximum(2),
                                                  SliderMaximum(3), SliderMaximum(4)};

constexpr const char* kCheckLabels[kCheckCount] = {CheckLabel(0), CheckLabel(1)};
constexpr int32_t kCheckDefaults[kCheckCount] = {CheckDefault(0), CheckDefault(1)};

constexpr int32_t kDescriptorFlags = 0x00040000;

const FilterDescriptor kDescriptor = {
    kDescriptorFlags,   // 0
    {0, 0},             // 1, 2
    kName,              // 3
    kSliderCount,       // 4
    kSliderLabels,      // 5
    kSliderDefaults,    // 6
    kSliderMinimums,    // 7
    kSliderMaximums,    // 8
    kCheckCount,        // 9
    kCheckLabels,       // 10
    kCheckDefaults,     // 11
    ProcessFrame,       // 12
    {0, 0},             // 13, 14
    OnSettingChanged,   // 15
    0,                  // 16
    nullptr,            // 17: the host's slider values
    nullptr,            // 18: the host's checkbox values
    {0, 0},             // 19, 20
    kInformation,       // 21
    {0, 0},             // 22, 23
    nullptr,            // 24: the host's services
    {},                 // 25 to 63
};

}  // namespace

const FilterDescriptor* MORVINTA_STDCALL GetFilterTable(void) { return &kDescriptor; }
