// The frei0r entry points. Each one is a thin shell over the instance code,
// which lets no exception out.

// The API header declares its functions without C linkage of its own.
extern "C" {
#include <frei0r.h>
}

#include "instance.h"
#include "morvinta/morvinta.h"
#include "parameters.h"

namespace f0r = morvinta::frei0r;

namespace {

// "2.0.0", the library's version, as a literal for the plug-in's words.
#define MORVINTA_FREI0R_TEXT(x) #x
#define MORVINTA_FREI0R_VERSION_TEXT(major, minor, patch) \
    MORVINTA_FREI0R_TEXT(major) "." MORVINTA_FREI0R_TEXT(minor) "." MORVINTA_FREI0R_TEXT(patch)

f0r::Instance* InstanceOf(f0r_instance_t instance) { return static_cast<f0r::Instance*>(instance); }

}  // namespace

extern "C" {

// Hosts (GStreamer among them) treat 0 as a failure to load.
int f0r_init(void) { return 1; }

void f0r_deinit(void) {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (info == nullptr) return;
    info->name = "morvinta";
    info->author = "The Morvinta developers";
    info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = MORVINTA_VERSION_MAJOR;
    info->minor_version = MORVINTA_VERSION_MINOR;
    info->num_params = f0r::ParameterCount();
    info->explanation = "Smooths hard, aliased edges by blending each edge pixel with its four neighbours (Morvinta "
                        MORVINTA_FREI0R_VERSION_TEXT(MORVINTA_VERSION_MAJOR, MORVINTA_VERSION_MINOR,
                                                     MORVINTA_VERSION_PATCH) ")";
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
    f0r::ParameterInfo parameter{};
    if (info == nullptr || !f0r::DescribeParameter(param_index, parameter)) return;
    info->name = parameter.name;
    info->type = parameter.isBool ? F0R_PARAM_BOOL : F0R_PARAM_DOUBLE;
    info->explanation = parameter.explanation;
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    return f0r::CreateInstance(width, height);
}

void f0r_destruct(f0r_instance_t instance) { f0r::DestroyInstance(InstanceOf(instance)); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
    if (instance == nullptr || param == nullptr) return;
    // Bool and double parameters are both passed as a double.
    f0r::SetParameter(*InstanceOf(instance), param_index, *static_cast<const double*>(param));
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
    if (instance == nullptr || param == nullptr) return;
    *static_cast<double*>(param) = f0r::GetParameter(*InstanceOf(instance), param_index);
}

void f0r_update(f0r_instance_t instance, double /*time*/, const uint32_t* inframe, uint32_t* outframe) {
    if (instance == nullptr || inframe == nullptr || outframe == nullptr) return;
    f0r::UpdateFrame(*InstanceOf(instance), inframe, outframe);
}

// Some hosts prefer the general form; a filter reads only the first input.
void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1, const uint32_t* /*inframe2*/,
                 const uint32_t* /*inframe3*/, uint32_t* outframe) {
    f0r_update(instance, time, inframe1, outframe);
}

}  // extern "C"
