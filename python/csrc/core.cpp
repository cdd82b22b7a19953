// morvinta._core: the thin layer between Python and libmorvinta. The package
// (src/morvinta/__init__.py) checks every argument and lays the planes out;
// this file only hands buffers to the library, with the GIL released while
// it filters, and turns the library's error codes into Python exceptions.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

#include "morvinta/morvinta.h"

namespace py = pybind11;

namespace morvinta::python {
namespace {

using SettingsTuple = std::array<int, MORVINTA_SETTING_COUNT>;

morvinta_settings ToSettings(const SettingsTuple& values) {
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    settings.threshold_a = values[MORVINTA_SETTING_THRESHOLD_A];
    settings.threshold_b = values[MORVINTA_SETTING_THRESHOLD_B];
    settings.angle_mask = values[MORVINTA_SETTING_ANGLE_MASK];
    settings.strength = values[MORVINTA_SETTING_STRENGTH];
    settings.passes = values[MORVINTA_SETTING_PASSES];
    settings.show_edges = values[MORVINTA_SETTING_SHOW_EDGES];
    settings.method = values[MORVINTA_SETTING_METHOD];
    settings.edge_threshold = values[MORVINTA_SETTING_EDGE_THRESHOLD];
    settings.reach = values[MORVINTA_SETTING_REACH];
    settings.link_thresholds = values[MORVINTA_SETTING_LINK_THRESHOLDS];
    return settings;
}

SettingsTuple FromSettings(const morvinta_settings& settings) {
    return {settings.threshold_a, settings.threshold_b, settings.angle_mask, settings.strength,
            settings.passes,      settings.show_edges,  settings.link_thresholds, settings.method,
            settings.edge_threshold, settings.reach};
}

// Codes that mean a wrong argument become ValueError, the rest what they are.
[[noreturn]] void Raise(int code) {
    const std::string words = morvinta_error_string(code);
    if (code == MORVINTA_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw py::value_error(words);
}

// One plane as the library reads or writes it: rows of packed samples.
struct Plane {
    unsigned char* data = nullptr;
    ptrdiff_t stride = 0;
};

// The package hands over arrays whose rows are packed samples; anything else
// here is a fault of the package, reported rather than read past.
Plane PlaneOf(const py::handle& object, const char* role, bool writable) {
    if (object.is_none()) return {};
    auto array = py::reinterpret_borrow<py::array>(object);
    if (writable && !array.writeable()) throw py::value_error(std::string(role) + ": the array is read-only");
    if (array.ndim() < 2 || array.ndim() > 3) throw py::value_error(std::string(role) + ": not a picture plane");
    const auto item = array.itemsize();
    ptrdiff_t packed = item;
    for (py::ssize_t axis = array.ndim() - 1; axis >= 1; --axis) {
        if (array.shape(axis) > 1 && array.strides(axis) != packed)
            throw py::value_error(std::string(role) + ": samples within a row are not packed");
        packed *= array.shape(axis);
    }
    Plane plane;
    plane.data = static_cast<unsigned char*>(const_cast<void*>(array.data()));
    plane.stride = array.shape(0) > 1 ? array.strides(0) : packed;
    return plane;
}

// A libmorvinta filter for one format, usable from one Python thread at a
// time: a second caller waits for the first, without holding the GIL.
class CoreFilter {
public:
    CoreFilter(int layout, int width, int height, int bit_depth, bool full_range, int threads) {
        morvinta_format_default(&format_, MORVINTA_API_VERSION);
        format_.layout = static_cast<morvinta_layout>(layout);
        format_.width = width;
        format_.height = height;
        format_.bit_depth = bit_depth;
        format_.full_range = full_range ? 1 : 0;
        morvinta_filter_options options;
        morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
        options.threads = threads;
        const int code = morvinta_filter_new(&filter_, &format_, &options);
        if (code != MORVINTA_OK) Raise(code);
    }
    ~CoreFilter() { morvinta_filter_free(filter_); }
    CoreFilter(const CoreFilter&) = delete;
    CoreFilter& operator=(const CoreFilter&) = delete;

    // Filters the planes (a list of up to three arrays or None) and returns
    // the settings the filter used, after its link.
    SettingsTuple Process(const SettingsTuple& values, const py::list& in, const py::list& out) {
        std::array<Plane, MORVINTA_MAX_PLANES> inPlanes{}, outPlanes{};
        for (size_t i = 0; i < inPlanes.size() && i < in.size(); ++i) inPlanes[i] = PlaneOf(in[i], "image", false);
        for (size_t i = 0; i < outPlanes.size() && i < out.size(); ++i) outPlanes[i] = PlaneOf(out[i], "out", true);
        const morvinta_settings settings = ToSettings(values);
        const unsigned char* inData[MORVINTA_MAX_PLANES] = {};
        ptrdiff_t inStrides[MORVINTA_MAX_PLANES] = {};
        unsigned char* outData[MORVINTA_MAX_PLANES] = {};
        ptrdiff_t outStrides[MORVINTA_MAX_PLANES] = {};
        for (size_t i = 0; i < inPlanes.size(); ++i) {
            inData[i] = inPlanes[i].data;
            inStrides[i] = inPlanes[i].stride;
            outData[i] = outPlanes[i].data;
            outStrides[i] = outPlanes[i].stride;
        }
        morvinta_settings used;
        morvinta_settings_default(&used, MORVINTA_API_VERSION);
        WithOpenFilter([&](morvinta_filter* filter) {
            const int code = morvinta_filter_process(filter, &settings, inData, inStrides, outData, outStrides);
            if (code == MORVINTA_OK) morvinta_filter_settings(filter, &used);
            return code;
        });
        return FromSettings(used);
    }

    int Threads() {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(mutex_);
        return filter_ == nullptr ? 0 : morvinta_filter_threads(filter_);
    }

    // Stops the filter's threads and frees its buffers now rather than when
    // Python collects the object.
    void Close() {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(mutex_);
        morvinta_filter_free(filter_);
        filter_ = nullptr;
    }

private:
    // Runs call(filter) without the GIL and with the filter to itself, then
    // raises what it returned; a closed filter is refused.
    template <typename Call>
    void WithOpenFilter(const Call& call) {
        int code = MORVINTA_OK;
        bool closed = false;
        {
            py::gil_scoped_release release;
            std::lock_guard<std::mutex> lock(mutex_);
            closed = filter_ == nullptr;
            if (!closed) code = call(filter_);
        }
        if (closed) throw py::value_error("the filter is closed; make a new morvinta.Filter");
        if (code != MORVINTA_OK) Raise(code);
    }

    morvinta_format format_{};
    morvinta_filter* filter_ = nullptr;
    std::mutex mutex_;
};

py::list DescribeSettings() {
    py::list described;
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_setting_info info{};
        info.version = MORVINTA_API_VERSION;
        const int code = morvinta_setting_describe(setting, &info);
        if (code != MORVINTA_OK) Raise(code);
        described.append(py::make_tuple(info.key, info.minimum, info.maximum, info.default_value));
    }
    return described;
}

SettingsTuple LinkGiven(const SettingsTuple& values, bool givenA, bool givenB) {
    morvinta_settings settings = ToSettings(values);
    morvinta_settings_link_given(&settings, givenA ? 1 : 0, givenB ? 1 : 0);
    return FromSettings(settings);
}

// (name, summary, the slider values) of each preset, in the library's
// order; the record starts from the defaults, whose checkboxes it keeps.
py::list DescribePresets() {
    py::list described;
    for (int index = 0; index < morvinta_preset_count(); ++index) {
        const char* name = morvinta_preset_name(index);
        morvinta_settings settings;
        morvinta_settings_default(&settings, MORVINTA_API_VERSION);
        const int code = morvinta_settings_preset(&settings, name);
        if (code != MORVINTA_OK) Raise(code);
        described.append(py::make_tuple(name, morvinta_preset_summary(index),
                                        py::make_tuple(settings.threshold_a, settings.threshold_b,
                                                       settings.angle_mask, settings.strength, settings.passes,
                                                       settings.method, settings.edge_threshold, settings.reach)));
    }
    return described;
}

}  // namespace
}  // namespace morvinta::python

PYBIND11_MODULE(_core, module) {
    using morvinta::python::CoreFilter;
    module.doc() = "libmorvinta for the morvinta package; use the functions of morvinta itself.";
    module.def("version", [] { return std::string(morvinta_version()); });
    module.def("describe_settings", &morvinta::python::DescribeSettings,
               "(name, minimum, maximum, default) of each setting, in the order of the settings tuple");
    module.def("describe_presets", &morvinta::python::DescribePresets,
               "(name, summary, (threshold_a, threshold_b, angle_mask, strength, passes)) of each preset");
    module.def("link_given", &morvinta::python::LinkGiven, py::arg("settings"), py::arg("given_a"),
               py::arg("given_b"), "The tool's rule for thresholds given at once");
    module.attr("GRAY") = static_cast<int>(MORVINTA_GRAY);
    module.attr("GRAY_ALPHA") = static_cast<int>(MORVINTA_GRAY_ALPHA);
    module.attr("RGB") = static_cast<int>(MORVINTA_RGB);
    module.attr("RGBA") = static_cast<int>(MORVINTA_RGBA);
    module.attr("MONO") = static_cast<int>(MORVINTA_MONO);
    module.attr("YUV420") = static_cast<int>(MORVINTA_YUV420);
    module.attr("YUV422") = static_cast<int>(MORVINTA_YUV422);
    module.attr("YUV444") = static_cast<int>(MORVINTA_YUV444);
    py::class_<CoreFilter>(module, "CoreFilter")
        .def(py::init<int, int, int, int, bool, int>(), py::arg("layout"), py::arg("width"), py::arg("height"),
             py::arg("bit_depth"), py::arg("full_range"), py::arg("threads"))
        .def("process", &CoreFilter::Process, py::arg("settings"), py::arg("planes_in"), py::arg("planes_out"))
        .def_property_readonly("threads", &CoreFilter::Threads)
        .def("close", &CoreFilter::Close);
}
