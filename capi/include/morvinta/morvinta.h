/*
 * libmorvinta: the Morvinta edge-smoothing filter for programs that embed it.
 *
 * A filter is made once for a stream of pictures of one format and used for
 * each picture in turn; it keeps its threads, its buffers and the settings of
 * the previous call. Results are the same, byte for byte, as the morvinta
 * command-line tool's on the same samples and settings, with any number of
 * threads.
 *
 *     morvinta_format format = {MORVINTA_RGBA, width, height, 8, 0, 0};
 *     morvinta_settings settings;
 *     morvinta_filter *filter;
 *     morvinta_settings_default(&settings);
 *     if (morvinta_filter_new(&filter, &format, 0) == MORVINTA_OK) {
 *         const unsigned char *in[3] = {pixels, NULL, NULL};
 *         unsigned char *out[3] = {pixels, NULL, NULL};
 *         ptrdiff_t strides[3] = {4 * width, 0, 0};
 *         int error = morvinta_filter_process(filter, &settings, in, strides, out, strides);
 *         if (error) fprintf(stderr, "%s\n", morvinta_error_string(error));
 *         morvinta_filter_free(filter);
 *     }
 *
 * Nothing here aborts, prints or throws. A filter may be used from one
 * thread at a time; different filters may be used from different threads at
 * once. Every name this header declares begins with morvinta_ or MORVINTA_.
 */
#ifndef MORVINTA_MORVINTA_H
#define MORVINTA_MORVINTA_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__) && !defined(MORVINTA_STATIC_BUILD)
#define MORVINTA_API __attribute__((visibility("default")))
#else
#define MORVINTA_API
#endif

/* The version of this header; morvinta_version() gives the library's. A new
   major version changes the library's SONAME. */
#define MORVINTA_VERSION_MAJOR 1
#define MORVINTA_VERSION_MINOR 1
#define MORVINTA_VERSION_PATCH 0

/* "1.1.0": the project's version. */
MORVINTA_API const char *morvinta_version(void);

/* ------------------------------------------------------------------------
 * Settings
 */

typedef struct morvinta_settings {
    int threshold_a, threshold_b, angle_mask, strength, passes;
    int show_edges, link_thresholds; /* 0 or 1 */
} morvinta_settings;

/* Fills in the defaults: thresholds 96, angle mask 8, strength 128, one pass,
   edges not shown, thresholds linked. */
MORVINTA_API void morvinta_settings_default(morvinta_settings *settings);

/* The seven settings, in the order of the record's fields. */
typedef enum morvinta_setting {
    MORVINTA_SETTING_THRESHOLD_A = 0, /* gradient threshold, 0-256, in steps of 16 on a 0-4096 luma scale */
    MORVINTA_SETTING_THRESHOLD_B = 1, /* contrast threshold, 0-256, the same units */
    MORVINTA_SETTING_ANGLE_MASK = 2,  /* degrees from level or upright left alone, 0-45; 0 is off */
    MORVINTA_SETTING_STRENGTH = 3,    /* weight of the four neighbours, out of 256 */
    MORVINTA_SETTING_PASSES = 4,      /* smoothing passes, 1-8 */
    MORVINTA_SETTING_SHOW_EDGES = 5,  /* 1: the edge map instead of the smoothed picture */
    MORVINTA_SETTING_LINK_THRESHOLDS = 6, /* 1: a threshold changed alone carries the other */
    MORVINTA_SETTING_COUNT = 7
} morvinta_setting;

typedef struct morvinta_setting_info {
    const char *name;      /* the tool's option without its dashes: "threshold-a", ... */
    int minimum, maximum;  /* the switches: 0 and 1 */
    int default_value;
} morvinta_setting_info;

/* The name, range and default of one setting. Returns 0, or
   MORVINTA_ERROR_NULL_POINTER, or MORVINTA_ERROR_BAD_SETTING for a setting
   outside 0 to MORVINTA_SETTING_COUNT - 1. */
MORVINTA_API int morvinta_setting_describe(int setting, morvinta_setting_info *info);

/* 0 when every value lies in its range, else MORVINTA_ERROR_BAD_SETTING
   (MORVINTA_ERROR_NULL_POINTER for a null record). */
MORVINTA_API int morvinta_settings_check(const morvinta_settings *settings);

/* The rule of the tool's command line, for settings a user gave at once:
   with link_thresholds on, a threshold given alone sets the other one too;
   both or neither given, each keeps its value. Does nothing with the link
   off or a null record. */
MORVINTA_API void morvinta_settings_link_given(morvinta_settings *settings, int given_a, int given_b);

/* Named presets: the five slider values chosen for a kind of picture, the
   same as the tool's --preset NAME. The names are "default" (the values of
   morvinta_settings_default), "balanced", "lines", "thin", "pixel" and
   "photo"; the calls below list them, with what each is for. */

/* Writes the named preset's threshold_a, threshold_b, angle_mask, strength
   and passes into the record; show_edges and link_thresholds keep their
   values. Returns 0, MORVINTA_ERROR_NULL_POINTER, or
   MORVINTA_ERROR_UNKNOWN_PRESET for a name no preset has (names are lower
   case); on an error the record is left as it was. Settings a user gave as
   well go over the preset's afterwards, then morvinta_settings_link_given
   as for the tool's options. */
MORVINTA_API int morvinta_settings_preset(morvinta_settings *settings, const char *name);

/* The number of presets (6 in this version). */
MORVINTA_API int morvinta_preset_count(void);

/* The name of preset `index`, 0 to morvinta_preset_count() - 1 ("default"
   first), or NULL outside that range. */
MORVINTA_API const char *morvinta_preset_name(int index);

/* What pictures preset `index` is for, in a few words for a user
   ("line art and cel animation"), or NULL outside the range. */
MORVINTA_API const char *morvinta_preset_summary(int index);

/* ------------------------------------------------------------------------
 * Formats
 */

typedef enum morvinta_layout {
    MORVINTA_GRAY, MORVINTA_GRAY_ALPHA, MORVINTA_RGB, MORVINTA_RGBA,     /* interleaved */
    MORVINTA_MONO, MORVINTA_YUV420, MORVINTA_YUV422, MORVINTA_YUV444,    /* planar */
    MORVINTA_NV12, MORVINTA_NV16                                         /* semi-planar */
} morvinta_layout;

typedef struct morvinta_format {
    morvinta_layout layout;
    int width, height;
    int bit_depth;      /* significant bits: 1-16 interleaved, 8-16 otherwise; a sample
                           takes one byte, or a 16-bit word in native byte order when
                           bit_depth + sample_shift is more than 8 */
    int full_range;     /* YUV: 1 full range, 0 limited; 0 or 1, unused otherwise */
    int sample_shift;   /* YUV only: bits the value sits above bit 0 (6 for P010); the bits
                           below are read as 0 and written as 0 where a sample changes */
} morvinta_format;

/* Planes the layout has (1 to 3), or 0 for a layout that does not exist. */
MORVINTA_API int morvinta_layout_planes(morvinta_layout layout);

/* Bytes of a picture of this format with its planes packed one after the
   other and each row right after the one before (as a YUV4MPEG2 frame lies),
   or 0 for a format that is not valid. */
MORVINTA_API size_t morvinta_packed_size(const morvinta_format *format);

/* ------------------------------------------------------------------------
 * Filtering
 */

typedef struct morvinta_filter morvinta_filter;

/* Makes a filter for pictures of `format`. threads: 0 = one per core the calling thread
   may run on (its CPU affinity on Linux; no more than the picture has rows to share out), 1 = the calling thread only, up to 256. The threads
   start here and wait between calls; should the system refuse them, the filter works on
   the calling thread alone (morvinta_filter_threads says so) with the same results.
   Returns 0 and sets *filter, or an error code and leaves *filter as it was. */
MORVINTA_API int morvinta_filter_new(morvinta_filter **filter, const morvinta_format *format, int threads);

/* Filters one picture. Planes and strides (bytes) as the layout has them: one plane
   for the interleaved layouts, Y for MONO, Y and Cb Cr pairs for NV12 and NV16, else Y,
   Cb and Cr. Entries past the layout's planes are ignored (null, any stride). A stride may
   be negative (rows running upwards) and must span at least a row of its plane unless
   the plane has one row; out may equal in, or overlap it.
   With link_thresholds on, a threshold that changed alone since the previous call on this
   filter carries the other with it, as a host's sliders do; the first call compares with
   the defaults (and a caller that hands back the linked values it read says so with
   morvinta_filter_written_back). Returns 0 or an error code; on an error nothing is
   written. */
MORVINTA_API int morvinta_filter_process(morvinta_filter *filter, const morvinta_settings *settings,
                                         const unsigned char *const in_planes[3], const ptrdiff_t in_strides[3],
                                         unsigned char *const out_planes[3], const ptrdiff_t out_strides[3]);

/* The settings the previous successful call filtered with, after the link
   (the thresholds a host's sliders would now show). Returns 0, or
   MORVINTA_ERROR_NULL_POINTER. Before any call: the defaults. */
MORVINTA_API int morvinta_filter_settings(const morvinta_filter *filter, morvinta_settings *settings);

/* Since 1.1. Tells the filter that the caller now hands `value` for threshold
   `setting` (MORVINTA_SETTING_THRESHOLD_A or _B) because it took it up from
   the link, as a slider that shows what morvinta_filter_settings reads back,
   not because a user moved it: the next call does not count it as a change,
   so a record read back and handed again moves only what was changed in it.
   Until it changes, the threshold filters with `value`: a caller that makes
   a new filter for frames of another format writes back both thresholds of
   the last frame, and the link goes on as on the old filter. Returns 0,
   MORVINTA_ERROR_NULL_POINTER, or MORVINTA_ERROR_BAD_SETTING for another
   setting or a value outside its range, which change nothing. */
MORVINTA_API int morvinta_filter_written_back(morvinta_filter *filter, int setting, int value);

/* Threads the filter runs on (1 or more; 0 for a null filter). */
MORVINTA_API int morvinta_filter_threads(const morvinta_filter *filter);

MORVINTA_API void morvinta_filter_free(morvinta_filter *filter);   /* null does nothing */

/* One picture in one call, its planes packed as morvinta_packed_size says;
   `out` may equal `in`. The settings are used as they are (no link): for a lone
   threshold from a user, call morvinta_settings_link_given first. threads as for
   morvinta_filter_new; they are started and stopped within the call. */
MORVINTA_API int morvinta_filter_packed(const morvinta_format *format, const morvinta_settings *settings,
                                        const unsigned char *in, unsigned char *out, int threads);

/* ------------------------------------------------------------------------
 * Errors
 */

enum {
    MORVINTA_OK = 0,
    MORVINTA_ERROR_NULL_POINTER = 1,  /* a required pointer (or plane) is null */
    MORVINTA_ERROR_BAD_FORMAT = 2,    /* a layout, size, depth, range or shift the filter does not take */
    MORVINTA_ERROR_BAD_SETTING = 3,   /* a setting outside its range */
    MORVINTA_ERROR_BAD_STRIDE = 4,    /* a stride smaller than a row of the plane, or too large to be one */
    MORVINTA_ERROR_TOO_LARGE = 5,     /* more than 2^28 pixels */
    MORVINTA_ERROR_NO_MEMORY = 6,     /* an allocation failed */
    MORVINTA_ERROR_BAD_THREADS = 7,   /* a thread count outside 0 to 256 */
    MORVINTA_ERROR_UNKNOWN_PRESET = 8 /* a preset name no preset has */
};

/* Words for a user on what went wrong and what to do; never null. */
MORVINTA_API const char *morvinta_error_string(int code);

#ifdef __cplusplus
}
#endif

#endif /* MORVINTA_MORVINTA_H */
