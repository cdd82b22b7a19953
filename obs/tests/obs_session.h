// libobs started headless for the OBS driver and benchmark: the X11 EGL
// platform on the virtual X server's display, OpenGL (llvmpipe), a BGRA
// canvas, the module under test and OBS's own image and media sources.
#pragma once

#include <obs.h>

#include <cstdint>
#include <string>

namespace morvinta::obs_test {

// Starts libobs with a canvas of width x height at `fps`, loads the module
// from `module` with its data in `data`, and OBS's image and media sources;
// "" or what failed. obs_post_load_modules is the caller's, after it has
// registered sources of its own.
std::string StartObs(uint32_t width, uint32_t height, uint32_t fps, const std::string& module, const std::string& data);

// Registers an input source of the driver's own, `id`, that OBS shows as an
// asynchronous one: it shows the frames handed to it with
// obs_source_output_video. `name` must outlive the session.
void RegisterFeedSource(const char* id, const char* name);

// The record of a video filter of the driver's own, `id`, with these
// callbacks; the caller adds video_render or filter_video and registers it.
obs_source_info FilterInfo(const char* id, uint32_t outputFlags, const char* (*name)(void*),
                           void* (*create)(obs_data_t*, obs_source_t*), void (*destroy)(void*));

}  // namespace morvinta::obs_test
