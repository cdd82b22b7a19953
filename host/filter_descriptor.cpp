// The filter's constant descriptor. Texts are Shift-JIS (code page 932) bytes;
// the readable text stands beside each. A literal is split wherever a hex
// escape would otherwise swallow the letter after it.
#include "morvinta/engine.h"
#include "morvinta/filter_table.h"
#include "morvinta/version.h"

namespace {

const char kName[] = "Morvinta";
const char kInformation[] = "Morvinta version " MORVINTA_VERSION " by the Morvinta developers";

const char kLabelThresholdA[] = "\xe8\x87\x92\x6c" "A";  // 閾値A
const char kLabelThresholdB[] = "\xe8\x87\x92\x6c" "B";  // 閾値B
const char kLabelAngleMask[] = "\x8a\x70\x93\x78\x83\x7d\x83\x58\x83\x4e";  // 角度マスク
const char kLabelStrength[] = "\x82\xda\x82\xa9\x82\xb5\x8b\xad\x82\xb3";  // ぼかし強さ
const char kLabelPassCount[] = "\x8e\xc0\x8d\x73\x89\xf1\x90\x94";  // 実行回数
const char kLabelShowEdges[] = "\x83\x47\x83\x62\x83\x57\x95\x94\x95\xaa\x8a\x6d\x94\x46";  // エッジ部分確認
const char kLabelLinkThresholds[] = "\xe8\x87\x92\x6c" "A" "\x82\xc6" "B" "\x82\xf0\x93\xaf\x8a\xfa";  // 閾値AとBを同期

const char* const kSliderLabels[SliderCount] = {kLabelThresholdA, kLabelThresholdB, kLabelAngleMask,
                                                kLabelStrength, kLabelPassCount};
const int32_t kSliderDefaults[SliderCount] = {96, 96, 8, 128, 1};
const int32_t kSliderMinimums[SliderCount] = {0, 0, 0, 0, 1};
const int32_t kSliderMaximums[SliderCount] = {256, 256, 45, 256, 8};

const char* const kCheckLabels[CheckCount] = {kLabelShowEdges, kLabelLinkThresholds};
const int32_t kCheckDefaults[CheckCount] = {0, 1};

constexpr int32_t kDescriptorFlags = 0x00040000;

const FilterDescriptor kDescriptor = {
    kDescriptorFlags,   // 0
    {0, 0},             // 1, 2
    kName,              // 3
    SliderCount,        // 4
    kSliderLabels,      // 5
    kSliderDefaults,    // 6
    kSliderMinimums,    // 7
    kSliderMaximums,    // 8
    CheckCount,         // 9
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
