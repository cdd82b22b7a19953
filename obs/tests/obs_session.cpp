/*
 * Brings up libobs for a test process and supplies the records for sources and filters the tests
 * define themselves. StartObs goes from display to startup, audio, video and finally plugins, and
 * stops at the first step that fails, handing back its message; an empty string means that
 * everything loaded. RegisterFeedSource registers its source at once, while FilterInfo only fills
 * in a record that the caller completes and registers.
 */
#include "obs_session.h"

#include <X11/Xlib.h>
#include <obs-nix-platform.h>

namespace morvinta::obs_test {
namespace {

std::string OpenModule(const std::string& file, const std::string& data) {
    obs_module_t* module = nullptr;
    const int opened = obs_open_module(&module, file.c_str(), data.c_str());
    // The module is initialised only once it has opened. When opening worked and initialising
    // failed, the number in the message is therefore MODULE_SUCCESS.
    if (opened != MODULE_SUCCESS || !obs_init_module(module)) {
        return "could not load " + file + " (" + std::to_string(opened) + ")";
    }
    return "";
}

}  // namespace

std::string StartObs(uint32_t width, uint32_t height, uint32_t fps, const std::string& module, const std::string& data) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return "no X display (run under Xvfb)";
    // The platform and its display have to be set before obs_startup, which already relies on
    // them.
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    obs_set_nix_platform_display(display);
    if (!obs_startup("en-US", nullptr, nullptr)) return "libobs did not start";
    obs_audio_info audio{48000, SPEAKERS_STEREO};
    obs_reset_audio(&audio);
    obs_video_info video{};
    video.graphics_module = "libobs-opengl";
    video.fps_num = fps;
    video.fps_den = 1;
    // Canvas and output share one size, so no scaling alters the pixels.
    video.base_width = video.output_width = width;
    video.base_height = video.output_height = height;
    video.output_format = VIDEO_FORMAT_BGRA;
    video.gpu_conversion = true;
    video.colorspace = VIDEO_CS_SRGB;
    video.range = VIDEO_RANGE_FULL;
    video.scale_type = OBS_SCALE_POINT;
    const int reset = obs_reset_video(&video);
    if (reset != OBS_VIDEO_SUCCESS) return "obs_reset_video failed (" + std::to_string(reset) + ")";
    const std::string system = MORVINTA_OBS_SYSTEM_PLUGINS, systemData = MORVINTA_OBS_SYSTEM_DATA;
    std::string problem = OpenModule(module, data);
    // Each load runs only while `problem` is empty, so the first failure is the one returned.
    if (problem.empty()) problem = OpenModule(system + "/image-source.so", systemData + "/image-source");
    if (problem.empty()) problem = OpenModule(system + "/obs-ffmpeg.so", systemData + "/obs-ffmpeg");
    return problem;
}

void RegisterFeedSource(const char* id, const char* name) {
    obs_source_info feed{};
    feed.id = id;
    feed.type = OBS_SOURCE_TYPE_INPUT;
    feed.output_flags = OBS_SOURCE_ASYNC_VIDEO;
    // The lambdas capture nothing, as plain function pointers require, so the name travels through
    // type_data.
    feed.type_data = const_cast<char*>(name);
    feed.get_name = [](void* typeData) { return static_cast<const char*>(typeData); };
    // The source serves as its own instance data: it is non-null, as libobs expects of a
    // successful create, and leaves destroy nothing to free.
    feed.create = [](obs_data_t*, obs_source_t* source) -> void* { return source; };
    feed.destroy = [](void*) {};
    obs_register_source(&feed);
}

obs_source_info FilterInfo(const char* id, uint32_t outputFlags, const char* (*name)(void*),
                           void* (*create)(obs_data_t*, obs_source_t*), void (*destroy)(void*)) {
    obs_source_info filter{};
    filter.id = id;
    filter.type = OBS_SOURCE_TYPE_FILTER;
    filter.output_flags = outputFlags;
    filter.get_name = name;
    filter.create = create;
    filter.destroy = destroy;
    return filter;
}

}  // namespace morvinta::obs_test
