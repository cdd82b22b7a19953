/*
 * Turns result codes into the words a caller reads, and the kit's stream statuses into those
 * codes. A status passes through ErrorOf to become a MORVINTA_* code, and morvinta_error_string
 * later maps such a code to text. Most answers are string literals; the one for a bad setting is
 * assembled from the settings table on first request and kept, so its ranges follow the table.
 */
#include "errors.h"

#include <cstddef>

#include "morvinta/schema/settings_schema.h"
#include "presets_api.h"

namespace morvinta::capi {
namespace {

// Words for MORVINTA_ERROR_BAD_SETTING with every setting's range from the
// settings table, built once into a fixed buffer (nothing to allocate, so
// nothing to throw).
struct BadSettingWords {
    // Zeroed from the start, so the text is terminated wherever appending stops; append itself
    // writes no terminator.
    char text[512] = {};

    // Appends in reading order: the lead, each row's C name and range, then the hint. If the table
    // outgrows the buffer, the end of the text is what gets cut.
    BadSettingWords() {
        size_t length = 0;
        auto append = [&](const char* part) {
            // Stops at 511 characters, which leaves the last of the 512 bytes zero. Excess text is
            // dropped silently rather than overrunning the buffer.
            for (; *part != '\0' && length + 1 < sizeof text; ++part) text[length++] = *part;
        };
        append("a setting is outside its range, or no such setting: ");
        for (int32_t i = 0; i < schema::kSettingCount; ++i) {
            const schema::SettingRow& row = schema::kSettingTable[i];
            char range[32];
            schema::RangeText(row, range, sizeof range);
            // With three settings, i = 1 gets ", " and i = 2 gets " and " because 2 + 1 == 3,
            // giving "a, b and c"; the first gets no separator.
            if (i > 0) append(i + 1 == schema::kSettingCount ? " and " : ", ");
            append(row.cName);
            append(" ");
            append(range);
        }
        append(" (morvinta_settings_default gives the defaults, morvinta_settings_problem names the one at fault)");
    }
};

const char* BadSettingText() noexcept {
    // The language makes the first call build this exactly once, even when threads race, and later
    // calls only read it. Being static, it also keeps the returned pointer valid after the call.
    static const BadSettingWords words;
    return words.text;
}

}  // namespace

// Has no default case, so compilers that check enum switches can warn when a new status lacks a
// code.
int ErrorOf(kit::StreamStatus status) {
    switch (status) {
        case kit::StreamStatus::Done: return MORVINTA_OK;
        case kit::StreamStatus::BadFormat: return MORVINTA_ERROR_BAD_FORMAT;
        case kit::StreamStatus::NoMemory: return MORVINTA_ERROR_NO_MEMORY;
        case kit::StreamStatus::BadPicture: return MORVINTA_ERROR_BAD_STRIDE;
        case kit::StreamStatus::BadSettings: return MORVINTA_ERROR_BAD_SETTING;
        case kit::StreamStatus::TooLarge: return MORVINTA_ERROR_TOO_LARGE;
    }
    // Reached only by a value outside the cases above, so the caller still gets an error and not
    // MORVINTA_OK.
    return MORVINTA_ERROR_BAD_FORMAT;
}

}  // namespace morvinta::capi

// The caller must not free or change the returned text.
extern "C" const char* morvinta_error_string(int code) {
    switch (code) {
        case MORVINTA_OK:
            return "no error";
        case MORVINTA_ERROR_NULL_POINTER:
            return "a pointer the call needs is null: pass the filter, the format or settings record, and both "
                   "arrays of planes and strides with a plane for each one the layout has";
        case MORVINTA_ERROR_BAD_FORMAT:
            return "the format is not one the filter takes (morvinta_format_problem names the field): a layout of "
                   "morvinta_layout, a width and height of at least 1, a bit depth of 1 to 16 (8 to 16 for YUV), "
                   "full_range 0 or 1, and a sample_shift that keeps the value within its 16-bit word (0 for RGB "
                   "and gray)";
        case MORVINTA_ERROR_BAD_SETTING:
            return morvinta::capi::BadSettingText();
        case MORVINTA_ERROR_BAD_STRIDE:
            return "a stride is shorter than a row of its plane, or so long that its rows cannot lie in memory: give "
                   "at least the row's bytes (width times bytes per pixel, for chroma its subsampled width) for every "
                   "plane of more than one row, and the distance from one row to the next";
        case MORVINTA_ERROR_TOO_LARGE:
            return "the picture has more pixels than the filter takes (2^28, 16384 x 16384): filter it in parts";
        case MORVINTA_ERROR_NO_MEMORY:
            return "not enough memory (or threads) to filter the picture: free some, or use fewer threads";
        case MORVINTA_ERROR_BAD_THREADS:
            return "the thread count is outside 0 to 256: give 0 for one per core, or 1 to 256";
        case MORVINTA_ERROR_UNKNOWN_PRESET:
            return morvinta::capi::UnknownPresetText();
        case MORVINTA_ERROR_BAD_VERSION:
            return "a record's version is not one this library knows: fill each record with its *_default call and "
                   "MORVINTA_API_VERSION, and run with a libmorvinta at least as new as the header built against";
        case MORVINTA_ERROR_BAD_INSTRUCTION_SET:
            return "this build or this CPU lacks the instruction set asked for: give MORVINTA_ISA_BEST, or one that "
                   "morvinta_instruction_set_runs says runs";
        case MORVINTA_ERROR_BAD_REGION:
            return "the region is empty, reaches outside the picture, or begins or ends inside a chroma sample: "
                   "give one within the picture whose edges lie on even columns (4:2:x) and even rows (4:2:0), or on "
                   "the picture's own edge";
        // Codes arrive as plain ints, so any number can get here; it is answered with words, not
        // null.
        default:
            return "unknown morvinta error code: it did not come from this version of libmorvinta";
    }
}
