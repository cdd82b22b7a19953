// The time the OBS filter adds to a frame on each route, in libobs headless
// (under Xvfb, OpenGL on llvmpipe), for scripts/bench.sh:
//   synchronous: an image source of the canvas's size drawn alone, through the
//     filter's GPU round trip with the filter itself left out
//     (MORVINTA_OBS_BYPASS), and through the filter: the time of the source's
//     render, taken by a filter of the benchmark's own around the others;
//   asynchronous: frames of a source of the benchmark's own in I420 and NV12,
//     timed between two filters before and after it.
//
//   morvinta_obs_bench MODULE.so MODULE_DATA WORK WIDTH HEIGHT FRAMES
//
// Prints one line a figure: the median milliseconds a frame.
#include "frame_files.h"
#include "obs_session.h"

#include <obs.h>
#include <util/platform.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace morvinta::obs_test;

namespace {

std::mutex lock;
std::vector<double> renders;                       // ms, the synchronous route
std::map<std::string, std::map<uint64_t, uint64_t>> seen;  // clock name -> frame timestamp -> when

struct Clock {
    obs_source_t* self;
    std::string name;
};

void* ClockCreate(obs_data_t*, obs_source_t* source) { return new Clock{source, obs_source_get_name(source)}; }
void ClockDestroy(void* data) { delete static_cast<Clock*>(data); }
const char* ClockName(void*) { return "morvinta bench clock"; }

void ClockRender(void* data, gs_effect_t*) {
    const uint64_t start = os_gettime_ns();
    obs_source_skip_video_filter(static_cast<Clock*>(data)->self);
    const uint64_t end = os_gettime_ns();
    std::lock_guard<std::mutex> hold(lock);
    renders.push_back(double(end - start) / 1e6);
}

obs_source_frame* ClockFrame(void* data, obs_source_frame* frame) {
    const uint64_t now = os_gettime_ns();
    std::lock_guard<std::mutex> hold(lock);
    seen[static_cast<Clock*>(data)->name][frame->timestamp] = now;
    return frame;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The synchronous route: the render's median over `frames` frames, the
// first few left out.
double TimeSync(obs_source_t* image, const char* filter, bool bypass, int frames) {
    obs_source_t* morvinta = nullptr;
    if (filter != nullptr) {
        if (bypass) setenv("MORVINTA_OBS_BYPASS", "1", 1);
        morvinta = obs_source_create(filter, "morvinta", nullptr, nullptr);
        unsetenv("MORVINTA_OBS_BYPASS");
        obs_source_filter_add(image, morvinta);
    }
    obs_source_t* clock = obs_source_create("morvinta_bench_render", "clock", nullptr, nullptr);
    obs_source_filter_add(image, clock);  // the last added is drawn first, around the others
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        std::lock_guard<std::mutex> hold(lock);
        renders.clear();
    }
    for (int i = 0; i < 3000; ++i) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (renders.size() >= size_t(frames)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<double> taken;
    {
        std::lock_guard<std::mutex> hold(lock);
        taken = renders;
    }
    obs_source_filter_remove(image, clock);
    obs_source_release(clock);
    if (morvinta != nullptr) {
        obs_source_filter_remove(image, morvinta);
        obs_source_release(morvinta);
    }
    return Median(taken);
}

// The asynchronous route: `frames` frames of `format` fed one at a time.
double TimeAsync(video_format format, uint32_t width, uint32_t height, int frames) {
    obs_source_t* feed = obs_source_create("morvinta_bench_feed", "feed", nullptr, nullptr);
    obs_source_t* before = obs_source_create("morvinta_bench_frames", "before", nullptr, nullptr);
    obs_source_t* morvinta = obs_source_create("morvinta", "morvinta", nullptr, nullptr);
    obs_source_t* after = obs_source_create("morvinta_bench_frames", "after", nullptr, nullptr);
    obs_source_filter_add(feed, before);
    obs_source_filter_add(feed, morvinta);
    obs_source_filter_add(feed, after);
    obs_set_output_source(0, feed);
    obs_source_frame* frame = MakeFrame(*ShapeOf(format), width, height, false, 5);
    std::vector<double> taken;
    for (int i = 0; i < frames; ++i) {
        frame->timestamp = os_gettime_ns();
        obs_source_output_video(feed, frame);
        for (int wait = 0; wait < 400; ++wait) {
            {
                std::lock_guard<std::mutex> hold(lock);
                auto in = seen["before"].find(frame->timestamp);
                auto out = seen["after"].find(frame->timestamp);
                if (in != seen["before"].end() && out != seen["after"].end()) {
                    if (i >= 3) taken.push_back(double(out->second - in->second) / 1e6);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    obs_source_frame_destroy(frame);
    obs_set_output_source(0, nullptr);
    for (obs_source_t* f : {before, morvinta, after}) {
        obs_source_filter_remove(feed, f);
        obs_source_release(f);
    }
    obs_source_release(feed);
    return Median(taken);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: morvinta_obs_bench MODULE.so MODULE_DATA WORK WIDTH HEIGHT FRAMES\n");
        return 2;
    }
    const std::string work = argv[3];
    const uint32_t width = uint32_t(std::atoi(argv[4])), height = uint32_t(std::atoi(argv[5]));
    const int frames = std::atoi(argv[6]);
    const std::string problem = StartObs(width, height, 60, argv[1], argv[2]);
    if (!problem.empty()) {
        std::fprintf(stderr, "obs bench: %s\n", problem.c_str());
        return 1;
    }
    obs_source_info render = FilterInfo("morvinta_bench_render", OBS_SOURCE_VIDEO, ClockName, ClockCreate, ClockDestroy);
    render.video_render = ClockRender;
    obs_register_source(&render);
    obs_source_info frames_clock = FilterInfo("morvinta_bench_frames", OBS_SOURCE_VIDEO | OBS_SOURCE_ASYNC, ClockName,
                                              ClockCreate, ClockDestroy);
    frames_clock.filter_video = ClockFrame;
    obs_register_source(&frames_clock);
    RegisterFeedSource("morvinta_bench_feed", "morvinta bench feed");
    obs_post_load_modules();

    obs_source_frame* picture = MakeFrame(*ShapeOf(VIDEO_FORMAT_BGR3), width, height, true, 3);
    const std::string png = work + "/bench-picture.png";
    WriteToolFile(*picture, png);
    obs_source_frame_destroy(picture);
    obs_data_t* file = obs_data_create();
    obs_data_set_string(file, "file", png.c_str());
    obs_source_t* image = obs_source_create("image_source", "picture", file, nullptr);
    obs_data_release(file);
    obs_set_output_source(0, image);
    const double alone = TimeSync(image, nullptr, false, frames);
    const double trip = TimeSync(image, "morvinta", true, frames);
    const double filtered = TimeSync(image, "morvinta", false, frames);
    obs_set_output_source(0, nullptr);
    obs_source_release(image);
    std::printf("sync %ux%u: the source drawn alone %.2f ms; through the round trip without the filter %.2f ms; "
                "with the filter %.2f ms: the round trip adds %.2f ms, the filter %.2f ms beyond it\n",
                width, height, alone, trip, filtered, trip - alone, filtered - trip);
    for (video_format format : {VIDEO_FORMAT_I420, VIDEO_FORMAT_NV12}) {
        std::printf("async %s %ux%u: the filter %.2f ms a frame\n", get_video_format_name(format), width, height,
                    TimeAsync(format, width, height, frames));
    }
    std::fflush(stdout);
    obs_shutdown();
    return 0;
}
