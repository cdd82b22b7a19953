// The filter on one source: its settings, and the two routes a frame takes.
// On an asynchronous source (media files, capture cards, cameras) OBS hands
// each frame in the source's own format to FilterFrame, which filters it in
// place; on a synchronous one (game, window and screen capture, pictures),
// Render draws the source into a texture, copies it to the CPU, filters it
// as RGBA and draws that.
#pragma once

#include "filter_settings.h"
#include "frame_layouts.h"

#include <morvinta/morvinta.h>
#include <obs.h>

#include <mutex>
#include <vector>

namespace morvinta::obs {

// The one pool of threads the module's filters share, started at load.
void SetSharedPool(morvinta_pool* pool);

struct CpuFilter {
    morvinta_filter* filter = nullptr;
    morvinta_format format{};
    bool refused = false;
    ~CpuFilter();
    // Made again when the format changes; false (and a log line) when the
    // library does not take it.
    bool Match(const morvinta_format& wanted);
};

struct Filter {
    obs_source_t* source = nullptr;
    std::mutex lock;  // settings: updates come from the UI thread
    Settler settler;
    morvinta_settings settings{};

    CpuFilter frames;  // the asynchronous route
    std::vector<uint8_t> scratch;
    video_format refused = VIDEO_FORMAT_NONE;

    CpuFilter pictures;  // the synchronous route
    gs_texrender_t* texrender = nullptr;
    gs_stagesurf_t* stage = nullptr;
    gs_texture_t* upload = nullptr;
    uint32_t width = 0, height = 0;
    bool bypass = false;  // the bare round trip without the filter (MORVINTA_OBS_BYPASS), for the benchmark
};

void Update(Filter& filter, obs_data_t* data);
obs_source_frame* FilterFrame(Filter& filter, obs_source_frame* frame);
void Render(Filter& filter);
void ReleaseGraphics(Filter& filter);

}  // namespace morvinta::obs
