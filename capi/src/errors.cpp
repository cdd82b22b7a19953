/*
 * Turns the kit's stream statuses into the API's integer codes, and those codes into advice a
 * caller can print. ErrorOf serves the calls in filter_api.cpp, which pass it the status of
 * opening a stream and of filtering a frame. morvinta_error_string faces the C caller and returns
 * string literals, so the text stays valid for the life of the program and must not be freed.
 * Neither keeps any state.
 */
#include "errors.h"

namespace morvinta::capi {

int ErrorOf(kit::StreamStatus status) {
    switch (status) {
        case kit::StreamStatus::Done: return MORVINTA_OK;
        case kit::StreamStatus::BadFormat: return MORVINTA_ERROR_BAD_FORMAT;
        case kit::StreamStatus::NoMemory: return MORVINTA_ERROR_NO_MEMORY;
        case kit::StreamStatus::BadPicture: return MORVINTA_ERROR_BAD_STRIDE;
        case kit::StreamStatus::BadSettings: return MORVINTA_ERROR_BAD_SETTING;
        case kit::StreamStatus::TooLarge: return MORVINTA_ERROR_TOO_LARGE;
    }
    // With no default in the switch, a compiler can warn when a status is added without a case.
    // This return covers a value that matches none of them, which would otherwise run off the end
    // of the function.
    return MORVINTA_ERROR_BAD_FORMAT;
}

}  // namespace morvinta::capi

extern "C" const char* morvinta_error_string(int code) {
    switch (code) {
        case MORVINTA_OK:
            return "no error";
        case MORVINTA_ERROR_NULL_POINTER:
            return "a pointer the call needs is null: pass the filter, the format or settings record, and both "
                   "arrays of planes and strides with a plane for each one the layout has";
        case MORVINTA_ERROR_BAD_FORMAT:
            return "the format is not one the filter takes: a layout of morvinta_layout, a width and height of at "
                   "least 1, a bit depth of 1 to 16 (8 to 16 for YUV), full_range 0 or 1, and a sample_shift that "
                   "keeps the value within its 16-bit word (0 for RGB and gray)";
        case MORVINTA_ERROR_BAD_SETTING:
            return "a setting is outside its range: thresholds 0 to 256, angle mask 0 to 45, strength 0 to 256, "
                   "passes 1 to 8, show_edges and link_thresholds 0 or 1 (morvinta_settings_default gives the "
                   "defaults)";
        case MORVINTA_ERROR_BAD_STRIDE:
            return "a stride is shorter than a row of its plane, or so long that its rows cannot lie in memory: give "
                   "at least the row's bytes (width times bytes per pixel, for chroma its subsampled width) for every "
                   "plane of more than one row, and the distance from one row to the next";
        // The limit is on the product, not on either side: ToKitFormat compares width times height
        // with kMaxFramePixels, and 32768 x 8192 makes 2^28 just as 16384 x 16384 does.
        case MORVINTA_ERROR_TOO_LARGE:
            return "the picture has more pixels than the filter takes (2^28, 16384 x 16384): filter it in parts";
        case MORVINTA_ERROR_NO_MEMORY:
            return "not enough memory (or threads) to filter the picture: free some, or use fewer threads";
        case MORVINTA_ERROR_BAD_THREADS:
            return "the thread count is outside 0 to 256: give 0 for one per core, or 1 to 256";
        default:
            return "unknown morvinta error code: it did not come from this version of libmorvinta";
    }
}
