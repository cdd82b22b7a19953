// The OBS filter in libobs itself, headless under a virtual X server: loads
// the module installed (its path given, as libobs alone searches only the
// system's folders), puts the filter on an image source (the synchronous
// route), on a media source reading a y4m file and on a source of its own
// that feeds a frame of every VIDEO_FORMAT_* the filter takes (the
// asynchronous route), and writes what the tool needs to check each frame:
// the input as the tool reads it, OBS's output of the same samples, and the
// tool's options, one case a line in cases.txt. It also writes the filter's
// properties and defaults as OBS reports them (properties.json), saves a
// scene collection with the filter and loads it again.
//
//   morvinta_obs_driver MODULE.so MODULE_DATA WORK
//
// WORK holds clip.y4m and clip-422p10.y4m for the media source; the program's
// status is 0 when everything OBS did went as asked (the comparisons are the
// suite's), else 1 with the reason.
#include "frame_files.h"
#include "obs_session.h"

#include <obs.h>
#include <util/platform.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace morvinta::obs_test;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 96;  // a multiple of 4: OBS's raw output rounds down to one

std::string work;
std::ofstream cases;
int failures = 0;

void Fail(const std::string& why) {
    std::fprintf(stderr, "obs driver: %s\n", why.c_str());
    ++failures;
}

// ---- the frames the taps before and after the filter see, by timestamp
struct Tapped {
    std::mutex lock;
    std::map<std::string, std::map<uint64_t, obs_source_frame*>> frames;  // tap name -> timestamp -> copy
    void Clear() {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& tap : frames) {
            for (auto& f : tap.second) obs_source_frame_destroy(f.second);
        }
        frames.clear();
    }
} tapped;

struct Tap {
    std::string name;
};

void* TapCreate(obs_data_t*, obs_source_t* source) { return new Tap{obs_source_get_name(source)}; }
void TapDestroy(void* data) { delete static_cast<Tap*>(data); }
const char* TapName(void*) { return "morvinta test tap"; }
obs_source_frame* TapFrame(void* data, obs_source_frame* frame) {
    obs_source_frame* copy = obs_source_frame_create(frame->format, frame->width, frame->height);
    obs_source_frame_copy(copy, frame);
    copy->full_range = frame->full_range;
    std::lock_guard<std::mutex> hold(tapped.lock);
    auto& frames = tapped.frames[static_cast<Tap*>(data)->name];
    auto old = frames.find(frame->timestamp);
    if (old != frames.end()) obs_source_frame_destroy(old->second);
    frames[frame->timestamp] = copy;
    return frame;
}

// ---- the raw output (BGRA, the canvas's size)
struct Output {
    std::mutex lock;
    std::vector<uint8_t> pixels;
    uint64_t count = 0;
} output;

void TakeOutput(void*, video_data* frame) {
    std::lock_guard<std::mutex> hold(output.lock);
    output.pixels.resize(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        std::memcpy(&output.pixels[size_t(y) * kWidth * 4], frame->data[0] + size_t(y) * frame->linesize[0], kWidth * 4);
    }
    ++output.count;
}

uint64_t OutputCount() {
    std::lock_guard<std::mutex> hold(output.lock);
    return output.count;
}

// Waits for `frames` more output frames; false after 10 s.
bool WaitOutput(uint64_t frames) {
    const uint64_t until = OutputCount() + frames;
    for (int i = 0; i < 1000; ++i) {
        if (OutputCount() >= until) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ToolOptionsOf(obs_source_t* filter) {
    obs_data_t* s = obs_source_get_settings(filter);
    std::string options;
    for (const char* key : {"threshold-a", "threshold-b", "angle-mask", "strength", "passes"}) {
        options += std::string(" --") + key + " " + std::to_string(obs_data_get_int(s, key));
    }
    if (obs_data_get_bool(s, "show-edges")) options += " --show-edges";
    if (!obs_data_get_bool(s, "link-thresholds")) options += " --no-link-thresholds";
    // The tool takes the method by its word.
    options += obs_data_get_int(s, "method") == 1 ? " --method reconstruct" : " --method smooth";
    for (const char* key : {"edge-threshold", "reach", "detail"}) {
        options += std::string(" --") + key + " " + std::to_string(obs_data_get_int(s, key));
    }
    obs_data_release(s);
    return options;
}

obs_data_t* Settings(const char* json) { return obs_data_create_from_json(json); }

void Update(obs_source_t* filter, const char* json) {
    obs_data_t* data = Settings(json);
    obs_source_update(filter, data);
    obs_data_release(data);
}

// The defaults, but for these.
void Reset(obs_source_t* filter, const char* json) {
    obs_data_t* data = Settings(json);
    obs_source_reset_settings(filter, data);
    obs_data_release(data);
}

// The reconstruction's rows: its defaults, another edge threshold and reach,
// the fine detail off and in part, and its edge map.
const char* const kReconstructSettings[] = {
    R"({"method": 1})",
    R"({"method": 1, "edge-threshold": 40, "reach": 5})",
    R"({"method": 1, "detail": 0})",
    R"({"method": 1, "detail": 40, "reach": 30})",
    R"({"method": 1, "show-edges": true, "edge-threshold": 120})",
};

// ---- the synchronous route: an image source
void CaptureSync(const std::string& name, const std::string& toolOptions) {
    if (!WaitOutput(8)) {
        Fail("no output frames for " + name);
        return;
    }
    std::vector<uint8_t> bgra;
    {
        std::lock_guard<std::mutex> hold(output.lock);
        bgra = output.pixels;
    }
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        rgb[3 * i] = bgra[4 * i + 2];
        rgb[3 * i + 1] = bgra[4 * i + 1];
        rgb[3 * i + 2] = bgra[4 * i];
    }
    const std::string problem = WritePng(work + "/" + name + ".png", rgb.data(), kWidth, kHeight, 3, kWidth * 3);
    if (!problem.empty()) Fail(problem);
    cases << name << " picture.png " << name << ".png" << toolOptions << "\n";
}

// The panel with the link on: OBS applying the settings to a panel just
// opened changes nothing; a threshold moved there alone moves the other.
void PanelLink(obs_source_t* filter) {
    Update(filter, R"({"link-thresholds": true})");
    WaitOutput(3);
    obs_properties_t* props = obs_source_properties(filter);
    obs_data_t* settings = obs_source_get_settings(filter);
    const long long a = obs_data_get_int(settings, "threshold-a"), b = obs_data_get_int(settings, "threshold-b");
    obs_properties_apply_settings(props, settings);
    if (obs_data_get_int(settings, "threshold-a") != a || obs_data_get_int(settings, "threshold-b") != b) {
        Fail("opening the panel changed the thresholds");
    }
    obs_data_set_int(settings, "threshold-a", 30);
    const bool refreshed = obs_property_modified(obs_properties_get(props, "threshold-a"), settings);
    if (!refreshed || obs_data_get_int(settings, "threshold-b") != 30) {
        Fail("moving threshold A in the panel with the link on left threshold B at " +
             std::to_string(obs_data_get_int(settings, "threshold-b")));
    }
    obs_data_set_int(settings, "threshold-a", a);
    obs_data_set_int(settings, "threshold-b", b);
    obs_data_release(settings);
    obs_properties_destroy(props);
}

obs_source_t* SyncRoute() {
    // The picture: seeded, with edges, written as the image source reads it.
    obs_source_frame* picture = MakeFrame(*ShapeOf(VIDEO_FORMAT_BGR3), kWidth, kHeight, true, 11);
    const std::string problem = WriteToolFile(*picture, work + "/picture.png");
    obs_source_frame_destroy(picture);
    if (!problem.empty()) Fail(problem);
    obs_data_t* file = obs_data_create();
    obs_data_set_string(file, "file", (work + "/picture.png").c_str());
    obs_source_t* image = obs_source_create("image_source", "picture", file, nullptr);
    obs_data_release(file);
    obs_source_t* filter = obs_source_create("morvinta", "Morvinta", nullptr, nullptr);
    obs_source_filter_add(image, filter);
    obs_scene_t* scene = obs_scene_create("Scene");
    obs_scene_add(scene, image);
    obs_set_output_source(0, obs_scene_get_source(scene));

    obs_source_set_enabled(filter, false);
    CaptureSync("sync-bare", " --passes 1 --strength 0");  // the round trip alone: the picture as it is
    obs_source_set_enabled(filter, true);
    CaptureSync("sync-defaults", "");
    // Live changes while the scene is shown: a threshold alone carries the other (the link).
    Update(filter, R"({"threshold-a": 40})");
    CaptureSync("sync-threshold-a", " --threshold-a 40");
    Update(filter, R"({"strength": 200, "passes": 3, "angle-mask": 0})");
    CaptureSync("sync-strength", " --threshold-a 40 --threshold-b 40 --strength 200 --passes 3 --angle-mask 0");
    Update(filter, R"({"preset": "pixel"})");
    CaptureSync("sync-preset", " --preset pixel");
    Update(filter, R"({"show-edges": true})");
    CaptureSync("sync-edges", " --preset pixel --show-edges");
    PanelLink(filter);
    Update(filter, R"({"show-edges": false, "link-thresholds": false, "threshold-b": 150})");
    CaptureSync("sync-unlinked", " --preset pixel --threshold-b 150 --no-link-thresholds");
    // The reconstruction, each row from the defaults.
    int row = 0;
    for (const char* settings : kReconstructSettings) {
        Reset(filter, settings);
        CaptureSync("sync-reconstruct-" + std::to_string(row++), ToolOptionsOf(filter));
    }
    // The link off again, as the saved collection is to hold it.
    Reset(filter, R"({"link-thresholds": false})");
    obs_source_release(filter);
    obs_source_release(image);
    return obs_scene_get_source(scene);
}

// ---- the asynchronous route: taps around the filter on an asynchronous source
struct Chain {
    obs_source_t* source = nullptr;
    obs_source_t* filter = nullptr;
};

Chain AsyncChain(obs_source_t* source, const char* taps) {
    Chain chain{source, nullptr};
    obs_source_t* before = obs_source_create("morvinta_tap", (std::string(taps) + "-in").c_str(), nullptr, nullptr);
    chain.filter = obs_source_create("morvinta", (std::string(taps) + "-morvinta").c_str(), nullptr, nullptr);
    obs_source_t* after = obs_source_create("morvinta_tap", (std::string(taps) + "-out").c_str(), nullptr, nullptr);
    obs_source_filter_add(source, before);
    obs_source_filter_add(source, chain.filter);
    obs_source_filter_add(source, after);
    obs_source_release(before);
    obs_source_release(after);
    return chain;
}

// The first frame both taps saw (with `timestamp`, when given): writes NAME-in
// and NAME-out for the tool; false when none came within 10 s.
bool WritePair(const std::string& taps, const std::string& name, const std::string& toolOptions, uint64_t timestamp,
               video_format expected) {
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> hold(tapped.lock);
            auto& in = tapped.frames[taps + "-in"];
            auto& out = tapped.frames[taps + "-out"];
            for (auto& f : out) {
                if (timestamp != 0 && f.first != timestamp) continue;
                auto match = in.find(f.first);
                if (match == in.end()) continue;
                const obs_source_frame& a = *match->second;
                const obs_source_frame& b = *f.second;
                if (a.format != expected) {
                    Fail(name + ": the source handed " + get_video_format_name(a.format) + ", not " +
                         get_video_format_name(expected));
                    return false;
                }
                const char* ext = ToolExtension(a.format);
                std::string problem = WriteToolFile(a, work + "/" + name + "-in" + ext);
                if (problem.empty()) problem = WriteToolFile(b, work + "/" + name + "-out" + ext);
                if (!problem.empty()) Fail(name + ": " + problem);
                if (UnseenSamples(a) != UnseenSamples(b)) Fail(name + ": samples the filter must leave alone changed");
                cases << name << " " << name << "-in" << ext << " " << name << "-out" << ext << toolOptions << "\n";
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Fail(name + ": no frame passed the filter within 10 s");
    return false;
}

void MediaRoute(const char* clip, const char* name, video_format expected) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_bool(settings, "is_local_file", true);
    obs_data_set_string(settings, "local_file", (work + "/" + clip).c_str());
    obs_data_set_bool(settings, "looping", true);
    obs_data_set_bool(settings, "hw_decode", false);
    obs_source_t* media = obs_source_create("ffmpeg_source", name, settings, nullptr);
    obs_data_release(settings);
    Chain chain = AsyncChain(media, name);
    obs_set_output_source(0, media);
    Update(chain.filter, R"({"threshold-a": 48, "threshold-b": 30, "strength": 180})");
    tapped.Clear();
    WritePair(name, std::string(name) + "-1", ToolOptionsOf(chain.filter), 0, expected);
    // A live change: the frames after it are filtered with it.
    Update(chain.filter, R"({"passes": 4, "angle-mask": 0})");
    tapped.Clear();
    WritePair(name, std::string(name) + "-2", ToolOptionsOf(chain.filter), 0, expected);
    Update(chain.filter, R"({"method": 1, "detail": 40})");
    tapped.Clear();
    WritePair(name, std::string(name) + "-3", ToolOptionsOf(chain.filter), 0, expected);
    obs_set_output_source(0, nullptr);
    obs_source_release(chain.filter);
    obs_source_release(media);
    tapped.Clear();
}

std::vector<uint8_t> Shown() {
    WaitOutput(6);
    std::lock_guard<std::mutex> hold(output.lock);
    return output.pixels;
}

// The filter reads packed 4:4:4 with alpha as V, U, Y, A in memory. OBS must
// show such a frame as it shows the same samples in planar YUVA; else the
// filter would smooth a chroma plane as luma.
void CheckAyuvOrder(obs_source_t* feed, const obs_source_frame& ayuv) {
    const std::vector<uint8_t> packed = Shown();
    obs_source_frame* planar = obs_source_frame_create(VIDEO_FORMAT_YUVA, ayuv.width, ayuv.height);
    planar->full_range = ayuv.full_range;
    std::memcpy(planar->color_matrix, ayuv.color_matrix, sizeof planar->color_matrix);
    std::memcpy(planar->color_range_min, ayuv.color_range_min, sizeof planar->color_range_min);
    std::memcpy(planar->color_range_max, ayuv.color_range_max, sizeof planar->color_range_max);
    for (uint32_t y = 0; y < ayuv.height; ++y) {
        const uint8_t* row = ayuv.data[0] + y * ayuv.linesize[0];
        for (uint32_t x = 0; x < ayuv.width; ++x) {
            planar->data[0][y * planar->linesize[0] + x] = row[4 * x + 2];
            planar->data[1][y * planar->linesize[1] + x] = row[4 * x + 1];
            planar->data[2][y * planar->linesize[2] + x] = row[4 * x];
            planar->data[3][y * planar->linesize[3] + x] = row[4 * x + 3];
        }
    }
    planar->timestamp = os_gettime_ns();
    tapped.Clear();
    obs_source_output_video(feed, planar);
    const uint64_t timestamp = planar->timestamp;
    obs_source_frame_destroy(planar);
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> hold(tapped.lock);
            if (tapped.frames["feed-out"].count(timestamp) != 0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<uint8_t> shown = Shown();
    size_t lit = 0;
    for (size_t i = 0; i < packed.size(); i += 4) lit += packed[i] != packed[0] ? 1 : 0;
    if (lit < 1000) Fail("the AYUV frame does not show on the output");
    if (shown != packed) Fail("OBS shows an AYUV frame otherwise than its samples as planar YUVA: the byte order differs");
    else std::fprintf(stderr, "obs driver: OBS shows AYUV as V, U, Y, A bytes, as the filter reads it\n");
}

void FeedRoute() {
    obs_source_t* feed = obs_source_create("morvinta_feed", "feed", nullptr, nullptr);
    Chain chain = AsyncChain(feed, "feed");
    obs_set_output_source(0, feed);
    const char* settings[] = {
        R"({"link-thresholds": false})",
        R"({"link-thresholds": false, "threshold-a": 40, "threshold-b": 60})",
        R"({"link-thresholds": false, "strength": 220, "passes": 2, "angle-mask": 0})",
        R"({"link-thresholds": false, "show-edges": true, "threshold-a": 30})",
        R"({"link-thresholds": false, "threshold-a": 20, "threshold-b": 20, "passes": 3})",
    };
    size_t turn = 0;
    for (const FormatShape& shape : Shapes()) {
        for (bool full : {false, true}) {
            // Full range for the YUV formats every other turn; RGB once.
            if (full && (shape.kind == FormatShape::Rgb)) continue;
            const std::string name = std::string("feed-") + shape.name + (full ? "-full" : "");
            // Each frame with a row of each method.
            const size_t at = turn++;
            for (bool reconstruct : {false, true}) {
                Reset(chain.filter, reconstruct ? kReconstructSettings[at % std::size(kReconstructSettings)]
                                                : settings[at % std::size(settings)]);
                obs_source_frame* frame = MakeFrame(shape, 66, 38, full, uint32_t(at + 1));
                frame->timestamp = os_gettime_ns();
                tapped.Clear();
                obs_source_output_video(feed, frame);
                WritePair("feed", name + (reconstruct ? "-reconstruct" : ""), ToolOptionsOf(chain.filter),
                          frame->timestamp, shape.format);
                if (shape.format == VIDEO_FORMAT_AYUV && !full && !reconstruct) CheckAyuvOrder(feed, *frame);
                obs_source_frame_destroy(frame);
            }
        }
    }
    obs_set_output_source(0, nullptr);
    obs_source_release(chain.filter);
    obs_source_release(feed);
    tapped.Clear();
}

// ---- the properties and defaults as OBS reports them
std::string Json(const char* text) {
    std::string s = "\"";
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') s += '\\';
        s += *c;
    }
    return s + "\"";
}

void WriteProperties() {
    obs_properties_t* props = obs_get_source_properties("morvinta");
    obs_data_t* defaults = obs_get_source_defaults("morvinta");
    std::ofstream out(work + "/properties.json");
    out << "{\"name\": " << Json(obs_source_get_display_name("morvinta")) << ", \"properties\": [\n";
    bool first = true;
    for (obs_property_t* p = obs_properties_first(props); p != nullptr; obs_property_next(&p)) {
        const char* key = obs_property_name(p);
        out << (first ? "" : ",\n") << "{\"key\": " << Json(key) << ", \"label\": " << Json(obs_property_description(p))
            << ", \"details\": " << Json(obs_property_long_description(p));
        first = false;
        switch (obs_property_get_type(p)) {
            case OBS_PROPERTY_INT:
                out << ", \"kind\": \"slider\", \"minimum\": " << obs_property_int_min(p) << ", \"maximum\": "
                    << obs_property_int_max(p) << ", \"default\": " << obs_data_get_default_int(defaults, key);
                break;
            case OBS_PROPERTY_BOOL:
                out << ", \"kind\": \"switch\", \"default\": " << (obs_data_get_default_bool(defaults, key) ? 1 : 0);
                break;
            case OBS_PROPERTY_LIST: {
                // A list of strings (the presets) or of numbers (named values).
                const bool numbers = obs_property_list_format(p) == OBS_COMBO_FORMAT_INT;
                out << ", \"kind\": \"list\", \"default\": "
                    << (numbers ? std::to_string(obs_data_get_default_int(defaults, key))
                                : Json(obs_data_get_default_string(defaults, key)))
                    << ", \"items\": [";
                for (size_t i = 0; i < obs_property_list_item_count(p); ++i) {
                    out << (i ? ", " : "")
                        << Json(numbers ? obs_property_list_item_name(p, i) : obs_property_list_item_string(p, i));
                }
                out << "]";
                if (numbers) {
                    out << ", \"values\": [";
                    for (size_t i = 0; i < obs_property_list_item_count(p); ++i) {
                        out << (i ? ", " : "") << obs_property_list_item_int(p, i);
                    }
                    out << "]";
                }
                break;
            }
            default: out << ", \"kind\": \"other\""; break;
        }
        out << "}";
    }
    out << "\n]}\n";
    obs_data_release(defaults);
    obs_properties_destroy(props);
}

// ---- a scene collection as OBS Studio saves one, loaded again
void SaveAndLoad(obs_source_t* scene) {
    obs_source_t* image = obs_get_source_by_name("picture");
    obs_source_t* filter = image != nullptr ? obs_source_get_filter_by_name(image, "Morvinta") : nullptr;
    if (filter == nullptr) {
        Fail("the image source's filter is not there to save");
        obs_source_release(image);
        return;
    }
    // OBS runs a video source's update at its next frame: each waits for it.
    Update(filter, R"({"preset": "lines"})");
    WaitOutput(3);
    // The method as its list holds it, by number.
    Update(filter, R"({"threshold-b": 77, "passes": 3, "method": 1})");
    WaitOutput(3);
    obs_data_t* before = obs_source_get_settings(filter);
    const std::string held = obs_data_get_json(before);
    obs_data_release(before);

    obs_data_t* collection = obs_data_create();
    obs_data_array_t* sources = obs_save_sources();
    obs_data_set_array(collection, "sources", sources);
    obs_data_array_release(sources);
    obs_data_set_string(collection, "name", "Morvinta check");
    obs_data_set_string(collection, "current_scene", obs_source_get_name(scene));
    obs_data_set_string(collection, "current_program_scene", obs_source_get_name(scene));
    obs_data_array_t* order = obs_data_array_create();
    obs_data_t* entry = obs_data_create();
    obs_data_set_string(entry, "name", obs_source_get_name(scene));
    obs_data_array_push_back(order, entry);
    obs_data_release(entry);
    obs_data_set_array(collection, "scene_order", order);
    obs_data_array_release(order);
    const std::string path = work + "/collection.json";
    if (!obs_data_save_json(collection, path.c_str())) Fail("could not save " + path);
    obs_data_release(collection);

    // Everything away, then the collection back.
    // libobs destroys sources on a thread of its own: the collection is
    // loaded once the old picture is gone, so that its name finds the new one.
    obs_source_release(filter);
    obs_set_output_source(0, nullptr);
    obs_weak_source_t* old = obs_source_get_weak_source(image);
    obs_source_remove(image);
    obs_source_release(image);
    obs_source_remove(scene);
    obs_source_release(scene);
    // On a loaded machine that thread may be behind the frames rendered
    // before: a minute, then a failure that says so (a collection loaded
    // beside the old picture would get another name, and no filter).
    bool gone = false;
    for (int i = 0; i < 6000 && !gone; ++i) {
        obs_source_t* left = obs_weak_source_get_source(old);
        obs_source_t* named = obs_get_source_by_name("picture");
        obs_source_release(left);
        obs_source_release(named);
        gone = left == nullptr && named == nullptr;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    obs_weak_source_release(old);
    if (!gone) Fail("libobs had not destroyed the old picture a minute after its removal");
    obs_data_t* loaded = obs_data_create_from_json_file(path.c_str());
    obs_data_array_t* array = obs_data_get_array(loaded, "sources");
    // obs_load_sources lets go of what it loaded when it returns, and a
    // source nothing else holds is destroyed soon after (as OBS Studio keeps
    // its scenes, the driver keeps the picture): taken while it is loaded.
    image = nullptr;
    obs_load_sources(
        array,
        [](void* into, obs_source_t* source) {
            if (std::strcmp(obs_source_get_name(source), "picture") == 0) {
                *static_cast<obs_source_t**>(into) = obs_source_get_ref(source);
            }
        },
        &image);
    obs_data_array_release(array);
    obs_data_release(loaded);
    filter = image != nullptr ? obs_source_get_filter_by_name(image, "Morvinta") : nullptr;
    if (filter == nullptr) {
        Fail("the loaded collection has no Morvinta filter on the picture");
    } else {
        obs_data_t* after = obs_source_get_settings(filter);
        std::ofstream(work + "/settings-saved.json") << held;
        std::ofstream(work + "/settings-loaded.json") << obs_data_get_json(after);
        obs_data_release(after);
    }
    obs_source_release(filter);
    obs_source_release(image);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: morvinta_obs_driver MODULE.so MODULE_DATA WORK\n");
        return 2;
    }
    work = argv[3];
    cases.open(work + "/cases.txt");
    const std::string problem = StartObs(kWidth, kHeight, 30, argv[1], argv[2]);
    if (!problem.empty()) {
        std::fprintf(stderr, "obs driver: %s\n", problem.c_str());
        return 1;
    }
    obs_source_info tap = FilterInfo("morvinta_tap", OBS_SOURCE_VIDEO | OBS_SOURCE_ASYNC, TapName, TapCreate, TapDestroy);
    tap.filter_video = TapFrame;
    obs_register_source(&tap);
    // A source of the test's own that OBS shows as an asynchronous one.
    RegisterFeedSource("morvinta_feed", "morvinta test feed");
    obs_post_load_modules();

    WriteProperties();
    obs_add_raw_video_callback(nullptr, TakeOutput, nullptr);
    obs_source_t* scene = SyncRoute();
    MediaRoute("clip.y4m", "media-420", VIDEO_FORMAT_I420);
    MediaRoute("clip-422p10.y4m", "media-422p10", VIDEO_FORMAT_I210);
    FeedRoute();
    obs_set_output_source(0, scene);
    SaveAndLoad(scene);
    obs_remove_raw_video_callback(TakeOutput, nullptr);
    obs_set_output_source(0, nullptr);
    cases.close();
    obs_shutdown();
    std::fprintf(stderr, "obs driver: %s\n", failures == 0 ? "done" : "failed");
    return failures == 0 ? 0 : 1;
}
