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

}  // namespace morvinta::obs_test
