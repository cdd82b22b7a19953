// libmorvinta for C++ programs: the C API of morvinta/morvinta.h in classes
// that free what they hold (a filter, a link, a pool) and settings read and
// written by their keys. Header only, C++17; nothing here throws: calls that
// can fail return a Status, which says what went wrong.
//
//     morvinta::Format format(MORVINTA_RGBA, width, height);
//     morvinta::Filter filter(format);
//     morvinta::Settings settings;
//     settings.set("threshold-a", 64);
//     settings.linkGiven(true, false);                 // given alone: both 64
//     morvinta::Status done = filter ? filter.process(settings, {pixels}, {4 * width}, {pixels}, {4 * width})
//                                    : filter.status();
//     if (!done) std::fprintf(stderr, "%s\n", done.message());
#ifndef MORVINTA_MORVINTA_HPP
#define MORVINTA_MORVINTA_HPP

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "morvinta/morvinta.h"

namespace morvinta {

// An error code of the C API (MORVINTA_OK or MORVINTA_ERROR_*), true when OK.
class Status {
public:
    constexpr Status(int code = MORVINTA_OK) noexcept : code_(code) {}
    constexpr int code() const noexcept { return code_; }
    constexpr explicit operator bool() const noexcept { return code_ == MORVINTA_OK; }
    // Words for a user; never null.
    const char* message() const noexcept { return morvinta_error_string(code_); }

private:
    int code_;
};

using Planes = std::array<const unsigned char*, MORVINTA_MAX_PLANES>;
using OutPlanes = std::array<unsigned char*, MORVINTA_MAX_PLANES>;
using Strides = std::array<std::ptrdiff_t, MORVINTA_MAX_PLANES>;

// What the library says about one setting.
class SettingInfo {
public:
    // Setting `setting` of 0 to count() - 1; an empty record (key null)
    // outside that range.
    explicit SettingInfo(int setting) noexcept : info_() {
        info_.version = MORVINTA_API_VERSION;
        if (morvinta_setting_describe(setting, &info_) != MORVINTA_OK) info_ = morvinta_setting_info();
    }
    static int count() noexcept { return morvinta_setting_count(); }

    explicit operator bool() const noexcept { return info_.key != nullptr; }
    const char* key() const noexcept { return info_.key; }
    const char* cName() const noexcept { return info_.c_name; }
    const char* label() const noexcept { return info_.label; }
    const char* unit() const noexcept { return info_.unit; }
    const char* description() const noexcept { return info_.description; }
    const char* details() const noexcept { return info_.details; }
    bool isSwitch() const noexcept { return info_.kind == MORVINTA_KIND_SWITCH; }
    int minimum() const noexcept { return info_.minimum; }
    int maximum() const noexcept { return info_.maximum; }
    int defaultValue() const noexcept { return info_.default_value; }
    // "smooth|reconstruct" for a setting whose values are named; null otherwise.
    const char* choices() const noexcept { return info_.choices; }
    const morvinta_setting_info& record() const noexcept { return info_; }

private:
    morvinta_setting_info info_;
};

// The settings record, the defaults to begin with.
class Settings {
public:
    Settings() noexcept : settings_() { morvinta_settings_default(&settings_, MORVINTA_API_VERSION); }
    explicit Settings(const morvinta_settings& settings) noexcept : settings_(settings) {}

    // By key ("threshold-a") or C name ("threshold_a"); MORVINTA_ERROR_BAD_SETTING
    // for a name no setting has or a value outside its range.
    Status set(const char* name, int value) noexcept { return set(morvinta_setting_find(name), value); }
    Status set(const std::string& name, int value) noexcept { return set(name.c_str(), value); }
    Status set(int setting, int value) noexcept { return morvinta_settings_set(&settings_, setting, value); }
    // The value, or `otherwise` for a name or number no setting has.
    int get(const char* name, int otherwise = -1) const noexcept { return get(morvinta_setting_find(name), otherwise); }
    int get(const std::string& name, int otherwise = -1) const noexcept { return get(name.c_str(), otherwise); }
    int get(int setting, int otherwise = -1) const noexcept {
        int value = otherwise;
        return morvinta_settings_get(&settings_, setting, &value) == MORVINTA_OK ? value : otherwise;
    }

    Status check() const noexcept { return morvinta_settings_check(&settings_); }
    // What is wrong, naming the field; empty when nothing is.
    std::string problem() const {
        char words[160];
        const char* text = morvinta_settings_problem(&settings_, words, sizeof words);
        return text != nullptr ? std::string(text) : std::string();
    }
    // The tool's rule for thresholds a user gave at once.
    void linkGiven(bool givenA, bool givenB) noexcept {
        morvinta_settings_link_given(&settings_, givenA ? 1 : 0, givenB ? 1 : 0);
    }
    Status preset(const char* name) noexcept { return morvinta_settings_preset(&settings_, name); }
    // The index of the preset the settings hold, or -1.
    int matchingPreset() const noexcept { return morvinta_settings_matching_preset(&settings_); }

    morvinta_settings& record() noexcept { return settings_; }
    const morvinta_settings& record() const noexcept { return settings_; }

private:
    morvinta_settings settings_;
};

// A picture format, 8-bit integers by default.
class Format {
public:
    Format(morvinta_layout layout, int width, int height) noexcept : format_() {
        morvinta_format_default(&format_, MORVINTA_API_VERSION);
        format_.layout = layout;
        format_.width = width;
        format_.height = height;
    }
    Format& bitDepth(int bits) noexcept {
        format_.bit_depth = bits;
        return *this;
    }
    Format& fullRange(bool full = true) noexcept {
        format_.full_range = full ? 1 : 0;
        return *this;
    }
    Format& sampleShift(int bits) noexcept {
        format_.sample_shift = bits;
        return *this;
    }
    // 32-bit float samples.
    Format& floats() noexcept {
        format_.sample_type = MORVINTA_SAMPLE_FLOAT;
        format_.bit_depth = 32;
        return *this;
    }
    // What is wrong with the format, naming the field, or null.
    const char* problem() const noexcept { return morvinta_format_problem(&format_); }
    std::size_t packedSize() const noexcept { return morvinta_packed_size(&format_); }
    int planes() const noexcept { return morvinta_layout_planes(format_.layout); }

    morvinta_format& record() noexcept { return format_; }
    const morvinta_format& record() const noexcept { return format_; }

private:
    morvinta_format format_;
};

// Threads several filters share.
class Pool {
public:
    explicit Pool(int threads = 0) noexcept : status_(morvinta_pool_new(&pool_, threads)) {}
    ~Pool() { morvinta_pool_free(pool_); }
    Pool(Pool&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)), status_(other.status_) {}
    Pool& operator=(Pool&& other) noexcept {
        std::swap(pool_, other.pool_);
        std::swap(status_, other.status_);
        return *this;
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    explicit operator bool() const noexcept { return pool_ != nullptr; }
    Status status() const noexcept { return status_; }
    int threads() const noexcept { return morvinta_pool_threads(pool_); }
    morvinta_pool* get() const noexcept { return pool_; }

private:
    morvinta_pool* pool_ = nullptr;
    Status status_;
};

// How a filter runs.
class Options {
public:
    Options() noexcept : options_() { morvinta_filter_options_default(&options_, MORVINTA_API_VERSION); }
    Options& threads(int count) noexcept {
        options_.threads = count;
        return *this;
    }
    Options& instructionSet(morvinta_instruction_set set) noexcept {
        options_.instruction_set = set;
        return *this;
    }
    // The pool must be alive when the filter is made; the filter keeps it.
    Options& pool(const Pool& shared) noexcept {
        options_.pool = shared.get();
        return *this;
    }
    const morvinta_filter_options& record() const noexcept { return options_; }

private:
    morvinta_filter_options options_;
};

// The threshold link on its own.
class Link {
public:
    Link() noexcept { morvinta_link_new(&link_); }
    ~Link() { morvinta_link_free(link_); }
    Link(Link&& other) noexcept : link_(std::exchange(other.link_, nullptr)) {}
    Link& operator=(Link&& other) noexcept {
        std::swap(link_, other.link_);
        return *this;
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    explicit operator bool() const noexcept { return link_ != nullptr; }
    // The settings to use for `handed`, into `used` (which may be `handed`).
    Status next(const Settings& handed, Settings& used) noexcept {
        return morvinta_link_next(link_, &handed.record(), &used.record());
    }
    void reset() noexcept { morvinta_link_reset(link_); }

private:
    morvinta_link* link_ = nullptr;
};

// A filter for pictures of one format; false when it could not be made
// (status() says why).
class Filter {
public:
    explicit Filter(const Format& format, const Options& options = Options()) noexcept
        : status_(morvinta_filter_new(&filter_, &format.record(), &options.record())) {}
    ~Filter() { morvinta_filter_free(filter_); }
    Filter(Filter&& other) noexcept : filter_(std::exchange(other.filter_, nullptr)), status_(other.status_) {}
    Filter& operator=(Filter&& other) noexcept {
        std::swap(filter_, other.filter_);
        std::swap(status_, other.status_);
        return *this;
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    explicit operator bool() const noexcept { return filter_ != nullptr; }
    Status status() const noexcept { return status_; }

    // A filter for the same format, threads and link, to run beside this one.
    Filter clone() const noexcept {
        Filter copy;
        copy.status_ = morvinta_filter_clone(&copy.filter_, filter_);
        return copy;
    }

    Status process(const Settings& settings, const Planes& in, const Strides& inStrides, const OutPlanes& out,
                   const Strides& outStrides) noexcept {
        return morvinta_filter_process(filter_, &settings.record(), in.data(), inStrides.data(), out.data(),
                                       outStrides.data());
    }
    Status processRegion(const Settings& settings, const morvinta_region& region, const Planes& in,
                         const Strides& inStrides, const OutPlanes& out, const Strides& outStrides) noexcept {
        return morvinta_filter_process_region(filter_, &settings.record(), &region, in.data(), inStrides.data(),
                                              out.data(), outStrides.data());
    }

    // What the last picture was filtered with, after the link.
    Settings used() const noexcept {
        Settings settings;
        morvinta_filter_settings(filter_, &settings.record());
        return settings;
    }
    void resetLink() noexcept { morvinta_filter_link_reset(filter_); }
    int threads() const noexcept { return morvinta_filter_threads(filter_); }
    int instructionSet() const noexcept { return morvinta_filter_instruction_set(filter_); }
    morvinta_filter* get() const noexcept { return filter_; }

private:
    Filter() noexcept = default;

    morvinta_filter* filter_ = nullptr;
    Status status_;
};

// The columns and rows around a region that the filter reads.
struct Reach {
    int columns = 0;
    int rows = 0;
    Status status;
};

inline Reach ReachOf(const Format& format, const Settings& settings) noexcept {
    Reach reach;
    reach.status = morvinta_reach(&format.record(), &settings.record(), &reach.columns, &reach.rows);
    return reach;
}

}  // namespace morvinta

#endif  // MORVINTA_MORVINTA_HPP
