// The records and function types that pass between the host video editor and
// the filter. On the 32-bit Windows target every word is 4 bytes and each
// field sits at 4 x its word number; the static_asserts below pin that down.
// Other targets keep the same fields in the compiler's natural layout.
#ifndef MORVINTA_HOST_H
#define MORVINTA_HOST_H

#include <cstddef>
#include <cstdint>

#include "morvinta/engine/frame.h"

#if defined(_WIN32) && !defined(_WIN64)
#define MORVINTA_CDECL __cdecl
#define MORVINTA_STDCALL __stdcall
#else
#define MORVINTA_CDECL
#define MORVINTA_STDCALL
#endif

namespace morvinta::host {
constexpr int kDescriptorSlots = 64;
}  // namespace morvinta::host

extern "C" {

// One pixel of the host's YC format: the engine's own pixel, whose layout
// the host fixes (asserted below).
using YcPixel = morvinta::engine::YcPixel;

// One frame, owned by the host and valid for one call. The filter writes
// only `current` and `scratch`.
struct FrameInfo {
    int32_t hostWord0;  // host-defined, never read
    YcPixel* current;   // image to filter; on return, the filtered image
    YcPixel* scratch;   // second image of the same geometry, free to overwrite
    int32_t width;      // pixels
    int32_t height;     // rows
    int32_t stride;     // pixels from the start of one row to the next
};

struct FilterDescriptor;
struct HostServices;

using BandWorker = int32_t(MORVINTA_CDECL*)(int32_t index, int32_t count, FilterDescriptor* handle,
                                            FrameInfo* frame);
using ProcessFrameFn = int32_t(MORVINTA_CDECL*)(FilterDescriptor* handle, FrameInfo* frame);
using SettingChangedFn = int32_t(MORVINTA_CDECL*)(FilterDescriptor* handle, int32_t status);
using RefreshWindowFn = int32_t(MORVINTA_CDECL*)(FilterDescriptor* handle);
using RunMultiThreadedFn = int32_t(MORVINTA_CDECL*)(BandWorker worker, FilterDescriptor* handle,
                                                    FrameInfo* frame);

// A word the host defines and this filter leaves empty. Pointer-sized, so it
// is one 32-bit word on the module's target.
using ReservedWord = uintptr_t;

// The host's table of services, one word per slot.
struct HostServices {
    ReservedWord reserved0[21];
    RefreshWindowFn refreshWindow;        // slot 21
    ReservedWord reserved22[29];
    RunMultiThreadedFn runMultiThreaded;  // slot 51; may be null
};


// The filter descriptor. The host hands the filter a copy of it as the filter
// handle, with `sliderValues`, `checkValues` and `services` filled in.
struct FilterDescriptor {
    int32_t flags;                          // slot 0
    ReservedWord reserved1[2];              // slots 1, 2
    const char* name;                       // slot 3
    int32_t sliderCount;                    // slot 4
    const char* const* sliderLabels;        // slot 5
    const int32_t* sliderDefaults;          // slot 6
    const int32_t* sliderMinimums;          // slot 7
    const int32_t* sliderMaximums;          // slot 8
    int32_t checkCount;                     // slot 9
    const char* const* checkLabels;         // slot 10
    const int32_t* checkDefaults;           // slot 11
    ProcessFrameFn processFrame;            // slot 12
    ReservedWord reserved13[2];             // slots 13, 14
    SettingChangedFn onSettingChanged;      // slot 15
    ReservedWord reserved16;                // slot 16
    int32_t* sliderValues;                  // slot 17, filled by the host
    int32_t* checkValues;                   // slot 18, filled by the host
    ReservedWord reserved19[2];             // slots 19, 20
    const char* information;                // slot 21
    ReservedWord reserved22[2];             // slots 22, 23
    HostServices* services;                 // slot 24, filled by the host
    ReservedWord reserved25[morvinta::host::kDescriptorSlots - 25];  // slots 25 to 63
};

}  // extern "C"

namespace morvinta::host {

// Setting indices, in the host's order.
namespace SliderIndex {
constexpr int32_t ThresholdA = 0;
constexpr int32_t ThresholdB = 1;
constexpr int32_t AngleMask = 2;
constexpr int32_t Strength = 3;
constexpr int32_t PassCount = 4;
}  // namespace SliderIndex
constexpr int32_t kSliderCount = 5;

namespace CheckIndex {
constexpr int32_t ShowEdges = 0;
constexpr int32_t LinkThresholds = 1;
}  // namespace CheckIndex
constexpr int32_t kCheckCount = 2;

// Status codes of OnSettingChanged for a moved threshold slider.
constexpr int32_t kStatusSliderMoved = 0x10000;
constexpr int32_t kStatusThresholdAMoved = 0x10000;
constexpr int32_t kStatusThresholdBMoved = 0x10001;

}  // namespace morvinta::host

#if UINTPTR_MAX == 0xFFFFFFFFu
#define MORVINTA_SLOT(type, field, word) \
    static_assert(offsetof(type, field) == 4 * (word), #type "." #field " must sit at word " #word)
static_assert(sizeof(YcPixel) == 6, "YcPixel is three int16 values");
static_assert(offsetof(YcPixel, cb) == 2 && offsetof(YcPixel, cr) == 4, "YcPixel order is Y, Cb, Cr");
MORVINTA_SLOT(FrameInfo, current, 1);
MORVINTA_SLOT(FrameInfo, scratch, 2);
MORVINTA_SLOT(FrameInfo, width, 3);
MORVINTA_SLOT(FrameInfo, height, 4);
MORVINTA_SLOT(FrameInfo, stride, 5);
MORVINTA_SLOT(HostServices, refreshWindow, 21);
MORVINTA_SLOT(HostServices, runMultiThreaded, 51);
MORVINTA_SLOT(FilterDescriptor, flags, 0);
MORVINTA_SLOT(FilterDescriptor, name, 3);
MORVINTA_SLOT(FilterDescriptor, sliderCount, 4);
MORVINTA_SLOT(FilterDescriptor, sliderLabels, 5);
MORVINTA_SLOT(FilterDescriptor, sliderDefaults, 6);
MORVINTA_SLOT(FilterDescriptor, sliderMinimums, 7);
MORVINTA_SLOT(FilterDescriptor, sliderMaximums, 8);
MORVINTA_SLOT(FilterDescriptor, checkCount, 9);
MORVINTA_SLOT(FilterDescriptor, checkLabels, 10);
MORVINTA_SLOT(FilterDescriptor, checkDefaults, 11);
MORVINTA_SLOT(FilterDescriptor, processFrame, 12);
MORVINTA_SLOT(FilterDescriptor, onSettingChanged, 15);
MORVINTA_SLOT(FilterDescriptor, sliderValues, 17);
MORVINTA_SLOT(FilterDescriptor, checkValues, 18);
MORVINTA_SLOT(FilterDescriptor, information, 21);
MORVINTA_SLOT(FilterDescriptor, services, 24);
static_assert(sizeof(FilterDescriptor) == 4 * morvinta::host::kDescriptorSlots, "the descriptor has 64 slots");
#undef MORVINTA_SLOT
#endif

#endif  // MORVINTA_HOST_H
