/*
 * Takes a source's frames through the CPU filter by one of two routes. FilterFrame works on an
 * asynchronous frame in its own memory, while Render draws a synchronous source to a texture, maps
 * it, filters it and draws the result. Each route has its own CpuFilter, remade by Match when the
 * format changes, and both take a copy of the settings that Update stores under the lock. When
 * filtering is not possible, the picture goes through unfiltered.
 */
#include "filter.h"

#include <obs-module.h>

#include <cstring>

namespace morvinta::obs {
namespace {

// Read only when Match makes a filter, so it must be set before the first frame; a later change
// does not reach filters already made.
morvinta_pool* sharedPool = nullptr;

// Returns a copy so that the lock is not held while a frame is filtered; an update arriving
// meanwhile takes effect on the next frame.
morvinta_settings Current(Filter& f) {
    std::lock_guard<std::mutex> hold(f.lock);
    return f.settings;
}

}  // namespace

void SetSharedPool(morvinta_pool* pool) { sharedPool = pool; }

CpuFilter::~CpuFilter() { morvinta_filter_free(filter); }

// The format is compared as bytes, so a change of range or bit depth remakes the filter just as a
// new size does. Before the first attempt filter is null and refused is false, so the early return
// cannot be taken.
bool CpuFilter::Match(const morvinta_format& wanted) {
    // A format the library refused stays refused, without a line a frame.
    if (std::memcmp(&wanted, &format, sizeof format) == 0 && (filter != nullptr || refused)) return filter != nullptr;
    refused = false;
    morvinta_filter_free(filter);
    filter = nullptr;
    // Stored before the attempt, so that a refusal is remembered for this very format.
    format = wanted;
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.pool = sharedPool;
    const int made = morvinta_filter_new(&filter, &wanted, &options);
    if (made != MORVINTA_OK) {
        // Null when the format itself is not at fault; the log line then gives the error code's
        // text.
        const char* why = morvinta_format_problem(&wanted);
        blog(LOG_WARNING, "[morvinta] a %dx%d frame is passed through unfiltered: %s", wanted.width, wanted.height,
             why != nullptr ? why : morvinta_error_string(made));
        filter = nullptr;
        refused = true;
        return false;
    }
    return true;
}

// Settle changes the settler as well as giving the settings, so the lock covers both.
void Update(Filter& f, obs_data_t* data) {
    std::lock_guard<std::mutex> hold(f.lock);
    f.settings = Settle(f.settler, data);
}

obs_source_frame* FilterFrame(Filter& f, obs_source_frame* frame) {
    const FrameLayout layout = LayoutOfFormat(frame->format);
    if (!layout.taken) {
        // Logs once per run of frames in one format; a different refused format gets its own line.
        if (f.refused != frame->format) {
            blog(LOG_WARNING, "[morvinta] frames of %s are passed through unfiltered", FormatName(frame->format));
            f.refused = frame->format;
        }
        return frame;
    }
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.layout = layout.layout;
    format.width = static_cast<int>(frame->width);
    format.height = static_cast<int>(frame->height);
    format.bit_depth = layout.bitDepth;
    format.sample_shift = layout.sampleShift;
    // The range flag matters to YUV only; RGB frames leave it 0, so a differing flag there does
    // not remake the filter.
    format.full_range = layout.yuv && frame->full_range ? 1 : 0;
    if (!f.frames.Match(format)) return frame;
    const Planes planes = PlanesOf(*frame, layout, f.scratch);
    const morvinta_settings settings = Current(f);
    // The same planes serve as input and output, so the filter works in place.
    const int error = morvinta_filter_process(f.frames.filter, &settings, planes.data, planes.strides, planes.data,
                                              planes.strides);
    if (error != MORVINTA_OK) {
        blog(LOG_WARNING, "[morvinta] a frame of %s was not filtered: %s", FormatName(frame->format),
             morvinta_error_string(error));
        return frame;
    }
    // Reached only after success: a frame that failed is returned without this step.
    Unpack(*frame, layout, planes);
    return frame;
}

// Graphics objects may be destroyed only inside the graphics context. Nulling the pointers makes a
// later Render create all three again, as it tests texrender.
void ReleaseGraphics(Filter& f) {
    obs_enter_graphics();
    gs_texrender_destroy(f.texrender);
    gs_stagesurface_destroy(f.stage);
    gs_texture_destroy(f.upload);
    obs_leave_graphics();
    f.texrender = nullptr;
    f.stage = nullptr;
    f.upload = nullptr;
}

void Render(Filter& f) {
    obs_source_t* target = obs_filter_get_target(f.source);
    obs_source_t* parent = obs_filter_get_parent(f.source);
    // An asynchronous source's frames were filtered already, in FilterFrame.
    const uint32_t flags = parent != nullptr ? obs_source_get_output_flags(parent) : 0;
    // A missing target counts as size 0, which takes the skip below.
    const uint32_t cx = target != nullptr ? obs_source_get_base_width(target) : 0;
    const uint32_t cy = target != nullptr ? obs_source_get_base_height(target) : 0;
    // Skipping still draws the target, just without this filter.
    if ((flags & OBS_SOURCE_ASYNC) != 0 || cx == 0 || cy == 0) {
        obs_source_skip_video_filter(f.source);
        return;
    }
    // RGBA throughout: on Mesa's llvmpipe a BGRA texture's upload costs four
    // times as much (4.4 ms against 0.9 ms at 1080p), and the filter takes both.
    if (cx != f.width || cy != f.height || f.texrender == nullptr) {
        gs_texrender_destroy(f.texrender);
        gs_stagesurface_destroy(f.stage);
        gs_texture_destroy(f.upload);
        // The three are made together at one size, so the staging copy and the rows written to the
        // upload texture always match.
        f.texrender = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
        f.stage = gs_stagesurface_create(cx, cy, GS_RGBA);
        f.upload = gs_texture_create(cx, cy, GS_RGBA, 1, nullptr, GS_DYNAMIC);
        f.width = cx;
        f.height = cy;
    }
    // The source drawn as it would be without the filter, its pixels as they are.
    gs_texrender_reset(f.texrender);
    const bool previous = gs_framebuffer_srgb_enabled();
    // With sRGB conversion on, the values read back would differ from the source's own. The
    // earlier state is put back after the round trip.
    gs_enable_framebuffer_srgb(false);
    gs_blend_state_push();
    // One and zero replace the destination, so colour and alpha land as drawn instead of being
    // blended with the cleared texture.
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_ZERO);
    if (gs_texrender_begin(f.texrender, cx, cy)) {
        vec4 clear;
        vec4_zero(&clear);
        gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
        gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
        // Default rendering suits a target that is the source itself and does no drawing of its
        // own; an earlier filter in the chain or a custom-drawn source must render itself.
        if (target == parent && (flags & OBS_SOURCE_CUSTOM_DRAW) == 0) {
            obs_source_default_render(target);
        } else {
            obs_source_video_render(target);
        }
        gs_texrender_end(f.texrender);
    }
    gs_stage_texture(f.stage, gs_texrender_get_texture(f.texrender));
    // The filter reads the staged copy and writes straight into the upload
    // texture's own memory (a dynamic texture maps its buffer): no frame is
    // copied more than the round trip itself needs.
    uint8_t* mapped = nullptr;
    uint32_t linesize = 0;
    uint8_t* target_pixels = nullptr;
    uint32_t target_linesize = 0;
    if (gs_stagesurface_map(f.stage, &mapped, &linesize)) {
        if (gs_texture_map(f.upload, &target_pixels, &target_linesize)) {
            // Stays false on bypass, a refused format or a filter error, and the plain copy below
            // then fills the texture.
            bool filtered = false;
            if (!f.bypass) {
                morvinta_format format;
                morvinta_format_default(&format, MORVINTA_API_VERSION);
                format.layout = MORVINTA_RGBA;
                format.width = int(cx);
                format.height = int(cy);
                if (f.pictures.Match(format)) {
                    const morvinta_settings settings = Current(f);
                    const unsigned char* in[MORVINTA_MAX_PLANES] = {mapped, nullptr, nullptr, nullptr};
                    unsigned char* out[MORVINTA_MAX_PLANES] = {target_pixels, nullptr, nullptr, nullptr};
                    // The two mappings have their own row lengths, which may exceed the picture's.
                    const ptrdiff_t inStrides[MORVINTA_MAX_PLANES] = {ptrdiff_t(linesize), 0, 0, 0};
                    const ptrdiff_t outStrides[MORVINTA_MAX_PLANES] = {ptrdiff_t(target_linesize), 0, 0, 0};
                    filtered = morvinta_filter_process(f.pictures.filter, &settings, in, inStrides, out,
                                                       outStrides) == MORVINTA_OK;
                }
            }
            if (!filtered) {
                // Row by row because of those strides: a row 1366 pixels wide has 5464 bytes to
                // copy, while either mapping may pad it further.
                for (uint32_t y = 0; y < cy; ++y) {
                    std::memcpy(target_pixels + size_t(y) * target_linesize, mapped + size_t(y) * linesize,
                                size_t(cx) * 4);
                }
            }
            // The texture must be unmapped before it is drawn below.
            gs_texture_unmap(f.upload);
        }
        gs_stagesurface_unmap(f.stage);
    }
    gs_blend_state_pop();
    gs_enable_framebuffer_srgb(previous);

    gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), f.upload);
    gs_blend_state_push();
    // Treats the colours as already multiplied by alpha: at alpha 0.25 the picture is added whole
    // and 75% of the backdrop stays.
    gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
    while (gs_effect_loop(effect, "Draw")) gs_draw_sprite(f.upload, 0, cx, cy);
    gs_blend_state_pop();
}

}  // namespace morvinta::obs
