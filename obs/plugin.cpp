// The OBS Studio module: one video filter, id "morvinta", for both kinds of
// source. OBS calls filter_video with the frames of asynchronous sources and
// video_render for every source; Render passes an asynchronous source's
// (already filtered) picture through.
#include "filter.h"
#include "filter_settings.h"

#include <obs-module.h>

#include <cstdlib>
#include <new>

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("morvinta", "en-US")

namespace morvinta::obs {
namespace {

morvinta_pool* pool = nullptr;

const char* Name(void*) { return Text("Morvinta", "Morvinta edge smoothing"); }

void* Create(obs_data_t* data, obs_source_t* source) {
    auto* f = new (std::nothrow) Filter;
    if (f == nullptr) return nullptr;
    f->source = source;
    const char* bypass = std::getenv("MORVINTA_OBS_BYPASS");
    f->bypass = bypass != nullptr && bypass[0] == '1';
    Update(*f, data);
    return f;
}

void Destroy(void* data) {
    auto* f = static_cast<Filter*>(data);
    ReleaseGraphics(*f);
    morvinta_link_free(f->settler.link);
    delete f;
}

void UpdateCallback(void* data, obs_data_t* settings) { Update(*static_cast<Filter*>(data), settings); }
void Defaults(obs_data_t* settings) { SetDefaults(settings); }
obs_properties_t* Properties(void* data) {
    return MakeProperties(data != nullptr ? &static_cast<Filter*>(data)->settler : nullptr);
}
void RenderCallback(void* data, gs_effect_t*) { Render(*static_cast<Filter*>(data)); }
obs_source_frame* FrameCallback(void* data, obs_source_frame* frame) {
    return FilterFrame(*static_cast<Filter*>(data), frame);
}

obs_source_info Info() {
    obs_source_info info{};
    info.id = "morvinta";
    info.type = OBS_SOURCE_TYPE_FILTER;
    info.output_flags = OBS_SOURCE_VIDEO;
    info.get_name = Name;
    info.create = Create;
    info.destroy = Destroy;
    info.update = UpdateCallback;
    info.get_defaults = Defaults;
    info.get_properties = Properties;
    info.video_render = RenderCallback;
    info.filter_video = FrameCallback;
    return info;
}

}  // namespace
}  // namespace morvinta::obs

MODULE_EXPORT const char* obs_module_name(void) { return "Morvinta"; }
MODULE_EXPORT const char* obs_module_description(void) {
    return morvinta::obs::Text("Description", "Smooths the hard, aliased edges of a source's picture");
}

bool obs_module_load(void) {
    using namespace morvinta::obs;
    // One pool for every morvinta filter in the scene: OBS may run several.
    if (morvinta_pool_new(&pool, 0) != MORVINTA_OK) pool = nullptr;
    SetSharedPool(pool);
    static const obs_source_info info = Info();
    obs_register_source(&info);
    // OBS's log names modules, not where they came from: this line says which file it loaded.
    obs_module_t* self = obs_current_module();
    blog(LOG_INFO, "[morvinta] libmorvinta %s, filter 'morvinta' registered, loaded from %s (data in %s)",
         morvinta_version(), obs_get_module_binary_path(self), obs_get_module_data_path(self));
    return true;
}

void obs_module_unload(void) {
    using namespace morvinta::obs;
    SetSharedPool(nullptr);
    morvinta_pool_free(pool);
    pool = nullptr;
}
