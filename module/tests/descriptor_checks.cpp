// The descriptor as the host reads it: every slot, array and text, where it
// lives in memory, and the entry that hands it out.
#include <cstring>
#include <string>

#include "check.h"
#include "check_groups.h"
#include "morvinta/version.h"
#include "stack_offset_call.h"

using namespace morvinta::host;
using namespace morvinta::host::SliderIndex;
using namespace morvinta::host::CheckIndex;

namespace {

// One row per slider, in descriptor order: kSliders[i] is compared with entry i of each of the
// four slider arrays.
struct SliderRow {
    const char* label;  // Shift-JIS bytes
    int32_t defaultValue;
    int32_t minimum;
    int32_t maximum;
};

// Split literals keep a hex escape from swallowing the letter after it.
const SliderRow kSliders[kSliderCount] = {
    {"\xe8\x87\x92\x6c" "A", 96, 0, 256},                        // 閾値A
    {"\xe8\x87\x92\x6c" "B", 96, 0, 256},                        // 閾値B
    {"\x8a\x70\x93\x78\x83\x7d\x83\x58\x83\x4e", 8, 0, 45},      // 角度マスク
    {"\x82\xda\x82\xa9\x82\xb5\x8b\xad\x82\xb3", 128, 0, 256},   // ぼかし強さ
    {"\x8e\xc0\x8d\x73\x89\xf1\x90\x94", 1, 1, 8},               // 実行回数
};

// The checkbox counterpart of SliderRow. It has no range, because only a label and a default are
// compared for a checkbox.
struct CheckRow {
    const char* label;  // Shift-JIS bytes
    int32_t defaultValue;
};

const CheckRow kChecks[kCheckCount] = {
    {"\x83\x47\x83\x62\x83\x57\x95\x94\x95\xaa\x8a\x6d\x94\x46", 0},                      // エッジ部分確認
    {"\xe8\x87\x92\x6c" "A" "\x82\xc6" "B" "\x82\xf0\x93\xaf\x8a\xfa", 1},                // 閾値AとBを同期
};

// The slots below 25 left out here are 0, 3 to 12, 15 and 21. CheckSlots compares slot 0 as the
// flag word and leaves the other twelve out of its raw comparison; slots from 25 up need no list,
// since a loop covers them.
constexpr int kEmptySlotsBelow25[] = {1, 2, 13, 14, 16, 17, 18, 19, 20, 22, 23, 24};

// Describes the pages that hold `address`. If the query fails, Protect is 0, which equals neither
// protection the two callers compare with, so the check fails instead of reading an unfilled
// result.
MEMORY_BASIC_INFORMATION RegionOf(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(address, &info, sizeof info) == 0) info.Protect = 0;
    return info;
}

// The filter never writes its constants, so the loader must have put them in
// the image's read-only pages.
bool IsReadOnlyInModule(const void* address, HMODULE module) {
    // A module handle is the address the image was loaded at, so equality with AllocationBase ties
    // the page to this module and not to another one or the heap. Protect is compared exactly: a
    // writable or executable page fails too.
    const MEMORY_BASIC_INFORMATION info = RegionOf(address);
    return info.AllocationBase == module && info.Type == MEM_IMAGE && info.Protect == PAGE_READONLY;
}

// The same test for functions: the page must be executable and readable but not writable.
bool IsCodeInModule(const void* address, HMODULE module) {
    const MEMORY_BASIC_INFORMATION info = RegionOf(address);
    return info.AllocationBase == module && info.Type == MEM_IMAGE && info.Protect == PAGE_EXECUTE_READ;
}

// Compares bytes, so Shift-JIS needs no conversion. A null text counts as different and never
// reaches strcmp.
bool SameText(const char* actual, const char* expected) {
    return actual != nullptr && std::strcmp(actual, expected) == 0;
}

// Views the descriptor as plain 32-bit words, so that a value in a slot meant to be empty shows up
// whatever field it belongs to.
void CheckSlots(const FilterDescriptor& d) {
    uint32_t words[kDescriptorSlots];
    std::memcpy(words, &d, sizeof words);
    SetCheckCase("flag word");
    CHECK_EQ(words[0], 0x00040000);
    for (int slot : kEmptySlotsBelow25) {
        SetCheckCase("empty slot " + std::to_string(slot));
        CHECK_EQ(words[slot], 0);
    }
    for (int slot = 25; slot < kDescriptorSlots; ++slot) {
        SetCheckCase("empty slot " + std::to_string(slot));
        CHECK_EQ(words[slot], 0);
    }
}

void CheckSettings(const FilterDescriptor& d) {
    SetCheckCase("setting counts");
    // With a wrong count, the loops below could read past the end of the module's arrays, so the
    // comparison stops here.
    if (!CHECK_EQ(d.sliderCount, kSliderCount) || !CHECK_EQ(d.checkCount, kCheckCount)) return;
    for (int i = 0; i < kSliderCount; ++i) {
        SetCheckCase("slider " + std::to_string(i));
        CHECK(SameText(d.sliderLabels[i], kSliders[i].label));
        CHECK_EQ(d.sliderDefaults[i], kSliders[i].defaultValue);
        CHECK_EQ(d.sliderMinimums[i], kSliders[i].minimum);
        CHECK_EQ(d.sliderMaximums[i], kSliders[i].maximum);
    }
    for (int i = 0; i < kCheckCount; ++i) {
        SetCheckCase("checkbox " + std::to_string(i));
        CHECK(SameText(d.checkLabels[i], kChecks[i].label));
        CHECK_EQ(d.checkDefaults[i], kChecks[i].defaultValue);
    }
}

void CheckPlacement(const FilterDescriptor& d, HMODULE module) {
    SetCheckCase("read-only placement");
    CHECK(IsReadOnlyInModule(&d, module));
    // reserved25 starts at slot 25, so index kDescriptorSlots - 26 is slot kDescriptorSlots - 1,
    // the last one. Together with the line above, this tests both ends of the descriptor, which
    // could lie on different pages.
    CHECK(IsReadOnlyInModule(&d.reserved25[kDescriptorSlots - 26], module));
    CHECK(IsReadOnlyInModule(d.name, module));
    CHECK(IsReadOnlyInModule(d.information, module));
    CHECK(IsReadOnlyInModule(d.sliderLabels, module));
    CHECK(IsReadOnlyInModule(d.sliderDefaults, module));
    CHECK(IsReadOnlyInModule(d.sliderMinimums, module));
    CHECK(IsReadOnlyInModule(d.sliderMaximums, module));
    CHECK(IsReadOnlyInModule(d.checkLabels, module));
    CHECK(IsReadOnlyInModule(d.checkDefaults, module));
    // The label arrays checked above hold only pointers; the texts they point to are separate
    // objects and may lie on other pages.
    for (int i = 0; i < kSliderCount; ++i) CHECK(IsReadOnlyInModule(d.sliderLabels[i], module));
    for (int i = 0; i < kCheckCount; ++i) CHECK(IsReadOnlyInModule(d.checkLabels[i], module));

    SetCheckCase("callbacks");
    CHECK(IsCodeInModule(reinterpret_cast<const void*>(d.processFrame), module));
    CHECK(IsCodeInModule(reinterpret_cast<const void*>(d.onSettingChanged), module));
}

}  // namespace

// Gets the descriptor first and stops if it is null, since everything after that reads through it.
void RunDescriptorChecks(const LoadedModule& loaded) {
    SetCheckCase("GetFilterTable");
    const FilterDescriptor* descriptor = loaded.getFilterTable();
    if (!CHECK(descriptor != nullptr)) return;
    // A second call must give the same address, not a fresh copy.
    CHECK(loaded.getFilterTable() == descriptor);
    for (uint32_t offset : kStackOffsets) {
        SetCheckCase("GetFilterTable, stack offset " + std::to_string(offset));
        CHECK_EQ(CallAtStackOffset(offset, loaded.getFilterTable), StackWord(descriptor));
    }

    CheckSlots(*descriptor);
    CheckSettings(*descriptor);
    SetCheckCase("texts");
    CHECK(SameText(descriptor->name, "Morvinta"));
    CHECK(SameText(descriptor->information, "Morvinta version " MORVINTA_VERSION " by the Morvinta developers"));
    CheckPlacement(*descriptor, loaded.module);
}
