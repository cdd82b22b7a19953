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
#include <vector>

#include "morvinta/morvinta.h"

namespace py = pybind11;

namespace morvinta::python {
namespace {

// A settings tuple: one value per setting, in the order of the library's
// table (morvinta_setting_describe), so that a setting added to the table
// reaches Python without a change here.
using SettingsTuple = std::vector<int>;

[[noreturn]] void Raise(int code);

morvinta_settings ToSettings(const SettingsTuple& values) {
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    if (values.size() != static_cast<size_t>(morvinta_setting_count())) {
        throw py::value_error("settings: " + std::to_string(values.size()) + " values for " +
                              std::to_string(morvinta_setting_count()) + " settings");
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int code = morvinta_settings_set(&settings, static_cast<int>(i), values[i]);
        if (code != MORVINTA_OK) Raise(code);
    }
    return settings;
}

SettingsTuple FromSettings(const morvinta_settings& settings) {
    SettingsTuple values(static_cast<size_t>(morvinta_setting_count()));
    for (size_t i = 0; i < values.size(); ++i) {
        const int code = morvinta_settings_get(&settings, static_cast<int>(i), &values[i]);
        if (code != MORVINTA_OK) Raise(code);
    }
    return values;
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

// The rows and the bytes of a row of one plane of a format, as the package
// lays its layouts out: interleaved pictures in one plane, YUV in three (or
// one for MONO) with chroma subsampled.
struct PlaneSize {
    py::ssize_t rows = 0;
    py::ssize_t rowBytes = 0;
};

PlaneSize SizeOfPlane(const morvinta_format& format, size_t plane) {
    const py::ssize_t sample = format.bit_depth > 8 ? 2 : 1;
    int channels = 0, shiftX = 0, shiftY = 0;
    switch (format.layout) {
        case MORVINTA_GRAY: channels = 1; break;
        case MORVINTA_GRAY_ALPHA: channels = 2; break;
        case MORVINTA_RGB: channels = 3; break;
        case MORVINTA_RGBA: channels = 4; break;
        case MORVINTA_MONO: case MORVINTA_YUV444: channels = 1; break;
        case MORVINTA_YUV422: channels = 1; shiftX = plane > 0 ? 1 : 0; break;
        case MORVINTA_YUV420: channels = 1; shiftX = shiftY = plane > 0 ? 1 : 0; break;
        default: throw py::value_error("a layout the package does not hand over");
    }
    const py::ssize_t width = (format.width + (1 << shiftX) - 1) >> shiftX;
    const py::ssize_t height = (format.height + (1 << shiftY) - 1) >> shiftY;
    return {height, width * channels * sample};
}

// The package hands over arrays whose rows are packed samples, as large as
// the format's planes; anything else here is a fault of the package, reported
// rather than read or written past.
Plane PlaneOf(const py::handle& object, const char* role, bool writable, PlaneSize size) {
    if (object.is_none()) throw py::value_error(std::string(role) + ": a plane the format has is missing");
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
    if (array.shape(0) != size.rows || packed != size.rowBytes) {
        throw py::value_error(std::string(role) + ": a plane of " + std::to_string(array.shape(0)) + " rows of " +
                              std::to_string(packed) + " bytes where the format has " + std::to_string(size.rows) +
                              " rows of " + std::to_string(size.rowBytes) + " bytes");
    }
    Plane plane;
    plane.data = static_cast<unsigned char*>(const_cast<void*>(array.data()));
    plane.stride = array.shape(0) > 1 ? array.strides(0) : packed;
    return plane;
}

// The threshold link of a stream whose frames may change format, so that
// the filter made for a new format goes on from the frames before (the
// header's link section): the package hands each frame's values to it and
// the filter what it gives.
class CoreLink {
public:
    CoreLink() {
        if (morvinta_link_new(&link_) != MORVINTA_OK) throw std::bad_alloc();
    }
    ~CoreLink() { morvinta_link_free(link_); }
    CoreLink(const CoreLink&) = delete;
    CoreLink& operator=(const CoreLink&) = delete;

    // The settings to use for those handed now; the link remembers them.
    SettingsTuple Next(const SettingsTuple& handed) {
        const morvinta_settings given = ToSettings(handed);
        morvinta_settings used = given;
        const int code = morvinta_link_next(link_, &given, &used);
        if (code != MORVINTA_OK) Raise(code);
        return FromSettings(used);
    }

    morvinta_link* Get() { return link_; }

private:
    morvinta_link* link_ = nullptr;
};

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

    // Filters the planes (a list of an array for each plane of the format)
    // and returns the settings the filter used. With a link, the thresholds
    // are those the link gives for `values`, which the filter then takes as
    // they are; without one, the filter's own link runs.
    SettingsTuple Process(const SettingsTuple& values, const py::list& in, const py::list& out, CoreLink* link) {
        const size_t planes = static_cast<size_t>(morvinta_layout_planes(format_.layout));
        if (in.size() != planes || out.size() != planes) {
            throw py::value_error(std::to_string(in.size()) + " planes in and " + std::to_string(out.size()) +
                                  " out for a format of " + std::to_string(planes));
        }
        std::array<Plane, MORVINTA_MAX_PLANES> inPlanes{}, outPlanes{};
        for (size_t i = 0; i < planes; ++i) {
            inPlanes[i] = PlaneOf(in[i], "image", false, SizeOfPlane(format_, i));
            outPlanes[i] = PlaneOf(out[i], "out", true, SizeOfPlane(format_, i));
        }
        morvinta_settings settings = ToSettings(values);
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
        const int linked = settings.link_thresholds;
        if (link != nullptr) {
            const int code = morvinta_link_next(link->Get(), &settings, &settings);
            if (code != MORVINTA_OK) Raise(code);
            settings.link_thresholds = 0;
        }
        morvinta_settings used;
        morvinta_settings_default(&used, MORVINTA_API_VERSION);
        WithOpenFilter([&](morvinta_filter* filter) {
            const int code = morvinta_filter_process(filter, &settings, inData, inStrides, outData, outStrides);
            if (code == MORVINTA_OK) morvinta_filter_settings(filter, &used);
            return code;
        });
        used.link_thresholds = linked;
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

// Everything the library says of each setting, in the order of a settings
// tuple: (key, c_name, label, unit, description, details, is_switch,
// minimum, maximum, default).
py::list DescribeSettings() {
    py::list described;
    for (int setting = 0; setting < morvinta_setting_count(); ++setting) {
        morvinta_setting_info info{};
        info.version = MORVINTA_API_VERSION;
        const int code = morvinta_setting_describe(setting, &info);
        if (code != MORVINTA_OK) Raise(code);
        described.append(py::make_tuple(info.key, info.c_name, info.label, info.unit, info.description, info.details,
                                        info.kind == MORVINTA_KIND_SWITCH, info.minimum, info.maximum,
                                        info.default_value));
    }
    return described;
}

SettingsTuple LinkGiven(const SettingsTuple& values, bool givenA, bool givenB) {
    morvinta_settings settings = ToSettings(values);
    morvinta_settings_link_given(&settings, givenA ? 1 : 0, givenB ? 1 : 0);
    return FromSettings(settings);
}

// (name, summary, the settings tuple the preset makes of the defaults) of
// each preset, in the library's order.
py::list DescribePresets() {
    py::list described;
    for (int index = 0; index < morvinta_preset_count(); ++index) {
        const char* name = morvinta_preset_name(index);
        morvinta_settings settings;
        morvinta_settings_default(&settings, MORVINTA_API_VERSION);
        const int code = morvinta_settings_preset(&settings, name);
        if (code != MORVINTA_OK) Raise(code);
        described.append(py::make_tuple(name, morvinta_preset_summary(index), FromSettings(settings)));
    }
    return described;
}

}  // namespace
}  // namespace morvinta::python

PYBIND11_MODULE(_core, module) {
    using morvinta::python::CoreFilter;
    using morvinta::python::CoreLink;
    py::class_<CoreLink>(module, "CoreLink")
        .def(py::init<>())
        .def("next", &CoreLink::Next, py::arg("settings"),
             "The settings to use for those handed now, by the library's threshold link");
    module.doc() = "libmorvinta for the morvinta package; use the functions of morvinta itself.";
    module.def("version", [] { return std::string(morvinta_version()); });
    module.def("describe_settings", &morvinta::python::DescribeSettings,
               "(key, c_name, label, unit, description, details, is_switch, minimum, maximum, default) of each "
               "setting, in the order of the settings tuple");
    module.def("describe_presets", &morvinta::python::DescribePresets,
               "(name, summary, the settings the preset makes of the defaults) of each preset");
    module.def("link_given", &morvinta::python::LinkGiven, py::arg("settings"), py::arg("given_a"),
               py::arg("given_b"), "The tool's rule for thresholds given at once");
    module.attr("THRESHOLD_A") = static_cast<int>(MORVINTA_SETTING_THRESHOLD_A);
    module.attr("THRESHOLD_B") = static_cast<int>(MORVINTA_SETTING_THRESHOLD_B);
    module.attr("LINK_THRESHOLDS") = static_cast<int>(MORVINTA_SETTING_LINK_THRESHOLDS);
    module.attr("SHOW_EDGES") = static_cast<int>(MORVINTA_SETTING_SHOW_EDGES);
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
        .def("process", &CoreFilter::Process, py::arg("settings"), py::arg("planes_in"), py::arg("planes_out"),
             py::arg("link") = nullptr)
        .def_property_readonly("threads", &CoreFilter::Threads)
        .def("close", &CoreFilter::Close);
}
