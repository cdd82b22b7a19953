/*
 * libmorvinta: the Morvinta edge-smoothing filter for programs that embed it.
 *
 * A filter is made once for a stream of pictures of one format and used for
 * each picture in turn; it keeps its threads, its buffers and the threshold
 * link's memory of the previous call. Results are the same, byte for byte,
 * as the morvinta command-line tool's on the same samples and settings, with
 * any number of threads.
 *
 *     morvinta_format format;
 *     morvinta_settings settings;
 *     morvinta_filter *filter;
 *     morvinta_format_default(&format, MORVINTA_API_VERSION);
 *     format.layout = MORVINTA_RGBA;
 *     format.width = width;
 *     format.height = height;
 *     morvinta_settings_default(&settings, MORVINTA_API_VERSION);
 *     if (morvinta_filter_new(&filter, &format, NULL) == MORVINTA_OK) {
 *         const unsigned char *in[4] = {pixels, NULL, NULL, NULL};
 *         unsigned char *out[4] = {pixels, NULL, NULL, NULL};
 *         ptrdiff_t strides[4] = {4 * width, 0, 0, 0};
 *         int error = morvinta_filter_process(filter, &settings, in, strides, out, strides);
 *         if (error) fprintf(stderr, "%s\n", morvinta_error_string(error));
 *         morvinta_filter_free(filter);
 *     }
 *
 * Records that may grow. Every record a caller hands over begins with
 * `version`, the API version the caller was built with; the record's
 * *_default call fills it in with the defaults. The library reads and writes
 * only the fields that version has, and takes the defaults for fields added
 * later, so a program built against an older header of this major version
 * keeps working with a newer library. Fields are never removed or moved
 * within a major version; new ones are added at the end, marked with the API
 * version that added them. Handed a newer minor version than its own, a
 * *_default call fills in the fields the library knows and sets `version`
 * to the library's, so that the record says what the library will read;
 * the other calls refuse a record of a newer minor.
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

/* The project version this header came with; morvinta_version() gives the
   library's. A new major version changes the library's SONAME. */
#define MORVINTA_VERSION_MAJOR 2
#define MORVINTA_VERSION_MINOR 0
#define MORVINTA_VERSION_PATCH 0

/* The API version: what the records' `version` fields hold. Its major part
   is the SONAME's; its minor part grows with every field added to a record.
   2.0 was the first version-2 header; 2.1 added the options' instruction
   set and pool and the format's sample type; 2.2 the settings of the
   reconstruction method (method, edge_threshold, reach); 2.3 its detail
   and the settings' words (morvinta_setting_info's choices). */
#define MORVINTA_MAKE_API_VERSION(major, minor) ((major) * 256u + (minor))
#define MORVINTA_API_VERSION_MAJOR 2
#define MORVINTA_API_VERSION_MINOR 3
#define MORVINTA_API_VERSION MORVINTA_MAKE_API_VERSION(MORVINTA_API_VERSION_MAJOR, MORVINTA_API_VERSION_MINOR)

/* "2.0.0": the project's version. */
MORVINTA_API const char *morvinta_version(void);

/* The API version the library speaks (MORVINTA_API_VERSION of its header). */
MORVINTA_API unsigned morvinta_api_version(void);

/* ------------------------------------------------------------------------
 * Errors
 */

enum {
    MORVINTA_OK = 0,
    MORVINTA_ERROR_NULL_POINTER = 1,  /* a required pointer (or plane) is null */
    MORVINTA_ERROR_BAD_FORMAT = 2,    /* a layout, size, depth, range or shift the filter does not take */
    MORVINTA_ERROR_BAD_SETTING = 3,   /* a setting outside its range, or no such setting */
    MORVINTA_ERROR_BAD_STRIDE = 4,    /* a stride smaller than a row of the plane, or too large to be one */
    MORVINTA_ERROR_TOO_LARGE = 5,     /* more than 2^28 pixels */
    MORVINTA_ERROR_NO_MEMORY = 6,     /* an allocation failed */
    MORVINTA_ERROR_BAD_THREADS = 7,   /* a thread count outside 0 to 256 */
    MORVINTA_ERROR_UNKNOWN_PRESET = 8, /* a preset name no preset has */
    MORVINTA_ERROR_BAD_VERSION = 9,   /* a record's version is not one this library knows */
    MORVINTA_ERROR_BAD_INSTRUCTION_SET = 10, /* an instruction set this build or this CPU lacks */
    MORVINTA_ERROR_BAD_REGION = 11    /* a region outside the picture, empty, or across chroma samples */
};

/* Words for a user on what went wrong and what to do; never null. */
MORVINTA_API const char *morvinta_error_string(int code);

/* ------------------------------------------------------------------------
 * Settings
 */

/* The settings, numbered as the library's table lists them. A host loops
   from 0 to morvinta_setting_count() - 1 and asks morvinta_setting_describe
   for each, so that it takes up settings added later without a change. */
typedef enum morvinta_setting {
    MORVINTA_SETTING_THRESHOLD_A = 0,
    MORVINTA_SETTING_THRESHOLD_B = 1,
    MORVINTA_SETTING_ANGLE_MASK = 2,
    MORVINTA_SETTING_STRENGTH = 3,
    MORVINTA_SETTING_PASSES = 4,
    MORVINTA_SETTING_SHOW_EDGES = 5,
    MORVINTA_SETTING_LINK_THRESHOLDS = 6,
    MORVINTA_SETTING_METHOD = 7,         /* since 2.2: 0 smooth, 1 reconstruct */
    MORVINTA_SETTING_EDGE_THRESHOLD = 8, /* since 2.2 */
    MORVINTA_SETTING_REACH = 9,          /* since 2.2 */
    MORVINTA_SETTING_DETAIL = 10,        /* since 2.3 */
    MORVINTA_SETTING_COUNT = 11 /* in this header; morvinta_setting_count() gives the library's */
} morvinta_setting;

typedef struct morvinta_settings {
    unsigned version; /* MORVINTA_API_VERSION, set by morvinta_settings_default */
    int threshold_a, threshold_b, angle_mask, strength, passes;
    int show_edges, link_thresholds; /* 0 or 1 */
    int method, edge_threshold, reach; /* since 2.2 */
    int detail;                        /* since 2.3 */
} morvinta_settings;

/* Sets `version` and fills in the defaults (morvinta_setting_describe gives
   them). Does nothing for a null record or a version of another major. */
MORVINTA_API void morvinta_settings_default(morvinta_settings *settings, unsigned version);

/* Settings the library knows (MORVINTA_SETTING_COUNT of its header). */
MORVINTA_API int morvinta_setting_count(void);

/* The number of the setting whose key ("threshold-a") or C name
   ("threshold_a") this is, or -1. */
MORVINTA_API int morvinta_setting_find(const char *name);

/* One setting's value in the record, by number. Returns 0, or
   MORVINTA_ERROR_NULL_POINTER, MORVINTA_ERROR_BAD_VERSION, or
   MORVINTA_ERROR_BAD_SETTING for a number the record's version lacks. */
MORVINTA_API int morvinta_settings_get(const morvinta_settings *settings, int setting, int *value);

/* Sets one setting's value, which must lie in its range (else
   MORVINTA_ERROR_BAD_SETTING, and nothing changes). */
MORVINTA_API int morvinta_settings_set(morvinta_settings *settings, int setting, int value);

/* 0 when every value lies in its range, else MORVINTA_ERROR_BAD_SETTING
   (MORVINTA_ERROR_NULL_POINTER for a null record, MORVINTA_ERROR_BAD_VERSION
   for one of another version). */
MORVINTA_API int morvinta_settings_check(const morvinta_settings *settings);

/* What is wrong with the record, naming the field and its range
   ("threshold_b is 300: it takes 0 to 256"), or NULL when nothing is. The
   text lives in `buffer` (cut to `size` bytes, always NUL-terminated). */
MORVINTA_API const char *morvinta_settings_problem(const morvinta_settings *settings, char *buffer, size_t size);

typedef enum morvinta_setting_kind {
    MORVINTA_KIND_SLIDER = 0, /* an integer from minimum to maximum */
    MORVINTA_KIND_SWITCH = 1  /* 0 (off) or 1 (on) */
} morvinta_setting_kind;

typedef struct morvinta_setting_info {
    unsigned version;        /* set by the caller: MORVINTA_API_VERSION */
    const char *key;         /* the tool's option without its dashes: "threshold-a"; plug-in keys */
    const char *c_name;      /* the record's field: "threshold_a" */
    const char *label;       /* what a panel shows beside the control: "Gradient threshold" */
    const char *unit;        /* "in 16 luma steps", or "" */
    const char *description; /* one line, as the tool's --help gives it */
    const char *details;     /* a paragraph for tooltips, dialogs and manuals */
    int kind;                /* a morvinta_setting_kind */
    int minimum, maximum;    /* the switches: 0 and 1 */
    int default_value;
    /* since 2.3: for a setting whose values are named, the words joined by
       '|', value 0 the first ("smooth|reconstruct" for method); NULL for a
       plain number or a switch. */
    const char *choices;
} morvinta_setting_info;

/* Everything a host shows about one setting, the library's own words (UTF-8,
   static, never null but for choices). The caller sets info->version first;
   only the fields of that version are written, so a record of an older
   version is not written past its end. Returns 0, MORVINTA_ERROR_NULL_POINTER,
   MORVINTA_ERROR_BAD_VERSION, or MORVINTA_ERROR_BAD_SETTING for a number
   outside 0 to morvinta_setting_count() - 1. */
MORVINTA_API int morvinta_setting_describe(int setting, morvinta_setting_info *info);

/* ------------------------------------------------------------------------
 * The threshold link
 *
 * A host hands the filter every value at every frame. With link_thresholds
 * on, a threshold that moved on its own carries the other with it; when both
 * moved, each keeps its own value; when neither moved, both keep what was
 * used last. A threshold has moved when it differs both from what was handed
 * last time and from what was used last time, so a host need not write the
 * linked values back, and one that does (a control that follows what was
 * used) gets the same result, even when the user moves the other threshold
 * before the next frame.
 *
 * With the link off, the thresholds are used as handed: after a linked frame
 * that handed (70, 96) and used (70, 70), handing (70, 96) with the link off
 * filters with (70, 96), the values the host shows.
 *
 * The first values a fresh link sees are used as they are, link on or off:
 * a host that restores saved values filters with what was saved.
 *
 * morvinta_filter_process runs this rule itself. A host that needs the used
 * values before it filters (to show them, or for a filter made anew for a
 * new size) keeps a morvinta_link and hands the filter what it gives, with
 * link_thresholds set to 0.
 */

typedef struct morvinta_link morvinta_link;

/* A fresh link. Returns 0 and sets *link, or MORVINTA_ERROR_NULL_POINTER or
   MORVINTA_ERROR_NO_MEMORY and leaves *link as it was. */
MORVINTA_API int morvinta_link_new(morvinta_link **link);

/* The settings to use for those handed now: `used` gets `handed` with the
   thresholds the rule gives (it may be `handed` itself; its version must be
   set). The link remembers the call. Returns 0, MORVINTA_ERROR_NULL_POINTER,
   MORVINTA_ERROR_BAD_VERSION, or MORVINTA_ERROR_BAD_SETTING for a value out
   of its range, which changes neither the link nor `used`. */
MORVINTA_API int morvinta_link_next(morvinta_link *link, const morvinta_settings *handed, morvinta_settings *used);

/* Forgets the past calls: the next values are used as they are handed, as
   after a preset that sets both thresholds. Null does nothing. */
MORVINTA_API void morvinta_link_reset(morvinta_link *link);

MORVINTA_API void morvinta_link_free(morvinta_link *link); /* null does nothing */

/* The rule of the tool's command line, for settings a user gave at once:
   with link_thresholds on, a threshold given alone sets the other one too;
   both or neither given, each keeps its value. Does nothing with the link
   off or a null record. */
MORVINTA_API void morvinta_settings_link_given(morvinta_settings *settings, int given_a, int given_b);

/* ------------------------------------------------------------------------
 * Presets: the slider values chosen for a kind of picture, the same as
 * the tool's --preset NAME. The names are "default" (the values of
 * morvinta_settings_default), "balanced", "lines", "thin", "pixel" and
 * "photo" (the smoothing method) and, since 2.2, "drawing", "film" and
 * "mixed" (the reconstruction); the calls below list them, with what each is
 * for.
 */

/* Writes the named preset's threshold_a, threshold_b, angle_mask, strength
   and passes, for a record of 2.2 or later its method, edge_threshold
   and reach, and for one of 2.3 or later its detail, into the record; show_edges and link_thresholds keep their
   values. Returns 0, MORVINTA_ERROR_NULL_POINTER, MORVINTA_ERROR_BAD_VERSION,
   or MORVINTA_ERROR_UNKNOWN_PRESET for a name no preset has (names are lower
   case); on an error the record is left as it was. Settings a user gave as
   well go over the preset's afterwards, then morvinta_settings_link_given as
   for the tool's options. */
MORVINTA_API int morvinta_settings_preset(morvinta_settings *settings, const char *name);

/* The index of the preset whose slider values the record holds ("default"
   when it holds the defaults; the first in order when two match), or -1 for
   none, a null record or one of another version. */
MORVINTA_API int morvinta_settings_matching_preset(const morvinta_settings *settings);

/* The number of presets (9 in this version). */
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

/* The most planes a layout has; the plane arrays of the calls below have
   this many entries. */
#define MORVINTA_MAX_PLANES 4

typedef enum morvinta_layout {
    MORVINTA_GRAY, MORVINTA_GRAY_ALPHA, MORVINTA_RGB, MORVINTA_RGBA,     /* interleaved */
    MORVINTA_MONO, MORVINTA_YUV420, MORVINTA_YUV422, MORVINTA_YUV444,    /* planar */
    MORVINTA_NV12, MORVINTA_NV16,                                        /* semi-planar */
    /* Interleaved B, G, R and a fourth sample that passes through untouched
       (alpha, or a byte the host does not use). */
    MORVINTA_BGRA = 10, MORVINTA_BGRX = 11,
    /* Packed 4:2:2, one plane: two pixels in four samples, in this order. Of an
       odd width, the last pair's second luma passes through. */
    MORVINTA_YUY2 = 12, /* Y0 Cb Y1 Cr */
    MORVINTA_UYVY = 13, /* Cb Y0 Cr Y1 */
    MORVINTA_YVYU = 14, /* Y0 Cr Y1 Cb */
    /* Planar Y, Cb, Cr and a fourth plane of alpha, as large as Y, that passes
       through untouched. */
    MORVINTA_YUVA420 = 15, MORVINTA_YUVA422 = 16, MORVINTA_YUVA444 = 17
} morvinta_layout;

typedef enum morvinta_sample_type {
    MORVINTA_SAMPLE_INTEGER = 0, /* unsigned integers of bit_depth bits */
    MORVINTA_SAMPLE_FLOAT = 1    /* 32-bit floats (bit_depth 32) for GRAY, GRAY_ALPHA, RGB and RGBA: 0 is
                                    black and 1 white, values beyond taken as they are and never clipped;
                                    a pixel the filter leaves alone comes back bit for bit */
} morvinta_sample_type;

typedef struct morvinta_format {
    unsigned version;       /* MORVINTA_API_VERSION, set by morvinta_format_default */
    morvinta_layout layout;
    int width, height;
    int bit_depth;      /* significant bits: 1-16 for the RGB and gray layouts, 8-16 for YUV,
                           32 for float samples; an integer sample takes one byte, or a 16-bit
                           word in native byte order when bit_depth + sample_shift is more
                           than 8 */
    int full_range;     /* YUV: 1 full range, 0 limited; 0 or 1, unused otherwise */
    int sample_shift;   /* YUV only: bits the value sits above bit 0 (6 for P010); the bits
                           below are read as 0 and written as 0 where a sample changes */
    /* Since API 2.1. */
    int sample_type;    /* a morvinta_sample_type; MORVINTA_SAMPLE_INTEGER by default */
} morvinta_format;

/* Sets `version` and the defaults: RGBA, 8-bit integers, limited range, no
   shift, and a size of 0 x 0, which the caller sets. Does nothing for a null record
   or a version of another major. */
MORVINTA_API void morvinta_format_default(morvinta_format *format, unsigned version);

/* What is wrong with the format, naming the field ("bit_depth: YUV layouts
   take 8 to 16 bits"), or NULL when the filter takes it. Static text. */
MORVINTA_API const char *morvinta_format_problem(const morvinta_format *format);

/* Planes the layout has (1 to MORVINTA_MAX_PLANES), or 0 for a layout that
   does not exist. */
MORVINTA_API int morvinta_layout_planes(morvinta_layout layout);

/* Bytes of a picture of this format with its planes packed one after the
   other and each row right after the one before (as a YUV4MPEG2 frame lies),
   or 0 for a format that is not valid. */
MORVINTA_API size_t morvinta_packed_size(const morvinta_format *format);

/* ------------------------------------------------------------------------
 * Filtering
 */

typedef struct morvinta_filter morvinta_filter;

/* Instruction sets the filter's code comes in. Every one gives the same
   bytes; a slower one is for comparing, or for a CPU that misreports. */
typedef enum morvinta_instruction_set {
    MORVINTA_ISA_BEST = 0,    /* the fastest this CPU runs */
    MORVINTA_ISA_SCALAR = 1,  /* the reference code, in every build */
    MORVINTA_ISA_SSE2 = 2,    /* x86 builds */
    MORVINTA_ISA_AVX2 = 3,    /* x86 builds */
    MORVINTA_ISA_SIMD128 = 4  /* WebAssembly builds */
} morvinta_instruction_set;

/* The name of an instruction set ("scalar", "sse2", "avx2", "simd128", as
   the tool's --cpu takes them; "best" for MORVINTA_ISA_BEST), or NULL for one
   this build lacks. */
MORVINTA_API const char *morvinta_instruction_set_name(int instruction_set);

/* 1 when this build has the instruction set and this CPU runs it, else 0. */
MORVINTA_API int morvinta_instruction_set_runs(int instruction_set);

/* Threads that several filters share: hosts that filter several pictures
   at once (frames in flight, tiles) start one pool rather than one per
   filter. A filter that finds the pool busy with another filter's picture
   filters on its calling thread, with the same result. The pool lives until
   it is freed and no filter uses it any more. */
typedef struct morvinta_pool morvinta_pool;

/* Starts a pool; threads as for morvinta_filter_options (0: one per core,
   1: none besides the caller's, up to 256). Returns 0 and sets *pool,
   MORVINTA_ERROR_NULL_POINTER, MORVINTA_ERROR_BAD_THREADS or
   MORVINTA_ERROR_NO_MEMORY. Should the system refuse the threads, the pool
   has the calling thread alone. */
MORVINTA_API int morvinta_pool_new(morvinta_pool **pool, int threads);

/* Threads of the pool, the caller's included (0 for a null pool). */
MORVINTA_API int morvinta_pool_threads(const morvinta_pool *pool);

/* Gives up the caller's hold; the threads stop once no filter uses the
   pool. Null does nothing. */
MORVINTA_API void morvinta_pool_free(morvinta_pool *pool);

typedef struct morvinta_filter_options {
    unsigned version; /* MORVINTA_API_VERSION, set by morvinta_filter_options_default */
    int threads;      /* 0 (the default): one per core the calling thread may run on (its CPU
                         affinity on Linux; no more than the picture has rows to share out);
                         1: the calling thread only; up to 256 */
    /* Since API 2.1. */
    int instruction_set;  /* a morvinta_instruction_set; MORVINTA_ISA_BEST by default */
    morvinta_pool *pool;  /* NULL (the default): threads of the filter's own, as `threads` says;
                             else the filter runs on this pool, `threads` unused */
} morvinta_filter_options;

/* Sets `version` and the defaults. Does nothing for a null record or a
   version of another major. */
MORVINTA_API void morvinta_filter_options_default(morvinta_filter_options *options, unsigned version);

/* Makes a filter for pictures of `format`; `options` may be null for the
   defaults. The threads start here and wait between calls; should the system
   refuse them, the filter works on the calling thread alone
   (morvinta_filter_threads says so) with the same results. Returns 0 and
   sets *filter, or an error code and leaves *filter as it was. */
MORVINTA_API int morvinta_filter_new(morvinta_filter **filter, const morvinta_format *format,
                                     const morvinta_filter_options *options);

/* Filters one picture. Planes and strides (bytes) as the layout has them: one plane
   for the interleaved and packed layouts, Y for MONO, Y and Cb Cr pairs for NV12 and
   NV16, Y, Cb, Cr and alpha for the YUVA layouts, else Y, Cb and Cr. Entries past the layout's planes are ignored (null, any stride). A stride may
   be negative (rows running upwards) and must span at least a row of its plane unless
   the plane has one row; out may equal in, or overlap it. The thresholds go through
   the filter's link (see above). Returns 0 or an error code; on an error nothing is
   written and the link is left as it was. */
MORVINTA_API int morvinta_filter_process(morvinta_filter *filter, const morvinta_settings *settings,
                                         const unsigned char *const in_planes[MORVINTA_MAX_PLANES],
                                         const ptrdiff_t in_strides[MORVINTA_MAX_PLANES],
                                         unsigned char *const out_planes[MORVINTA_MAX_PLANES],
                                         const ptrdiff_t out_strides[MORVINTA_MAX_PLANES]);

/* The settings the previous successful call filtered with, after the link
   (the thresholds a host's controls would now show); settings->version must
   be set. Before any call: the defaults. Returns 0,
   MORVINTA_ERROR_NULL_POINTER or MORVINTA_ERROR_BAD_VERSION. */
MORVINTA_API int morvinta_filter_settings(const morvinta_filter *filter, morvinta_settings *settings);

/* Forgets the link's past calls on this filter, as morvinta_link_reset does. */
MORVINTA_API void morvinta_filter_link_reset(morvinta_filter *filter);

/* Threads the filter runs on (1 or more; 0 for a null filter). */
MORVINTA_API int morvinta_filter_threads(const morvinta_filter *filter);

/* The instruction set the filter runs (never MORVINTA_ISA_BEST; 0 for a
   null filter). */
MORVINTA_API int morvinta_filter_instruction_set(const morvinta_filter *filter);

/* A new filter for the same format, instruction set and threads (it shares
   the filter's pool, its own or the one it was given) with the filter's link
   as it stands, for a host that filters several pictures at once: each on a
   filter of its own, which may run at the same time as the others. Returns 0
   and sets *clone, or an error code and leaves *clone as it was. */
MORVINTA_API int morvinta_filter_clone(morvinta_filter **clone, const morvinta_filter *filter);

/* ------------------------------------------------------------------------
 * Regions, for hosts that hand a picture over in tiles
 *
 * A region of the picture filters exactly as the same pixels of the whole
 * picture do, from the region and the pixels around it as far as the filter
 * reads. The filter is made for the whole picture's format and stays open
 * from tile to tile; each call runs on the calling thread, and a host that
 * filters tiles on several threads gives each thread a clone.
 */

/* A rectangle of the picture, in pixels from its top left corner. A plain
   rectangle, which will not grow. */
typedef struct morvinta_region {
    int x, y, width, height;
} morvinta_region;

/* Columns to the left and right of a region, and rows above and below it,
   that the filter reads for pictures of `format` under `settings`: a pixel
   changes only from pixels that near, counted in whole chroma samples for
   subsampled layouts. Returns 0, MORVINTA_ERROR_NULL_POINTER (columns and
   rows may each be null), MORVINTA_ERROR_BAD_VERSION, MORVINTA_ERROR_BAD_FORMAT
   or MORVINTA_ERROR_BAD_SETTING. */
MORVINTA_API int morvinta_reach(const morvinta_format *format, const morvinta_settings *settings, int *columns,
                                int *rows);

/* The rectangle whose pixels morvinta_filter_process_region reads for
   `region`: the region grown by the reach on every side and cut to the
   picture. The region must lie within the picture and, for subsampled
   layouts, begin and end on whole chroma samples (even columns for 4:2:x,
   even rows for 4:2:0), its end being allowed at the picture's odd edge;
   otherwise MORVINTA_ERROR_BAD_REGION. Other codes as for morvinta_reach. */
MORVINTA_API int morvinta_region_input(const morvinta_format *format, const morvinta_settings *settings,
                                       const morvinta_region *region, morvinta_region *input);

/* Filters one region. in_planes hold the pixels of the rectangle
   morvinta_region_input gives (their first row and column its first),
   out_planes receive the region's (their first row and column the region's);
   planes and strides as for morvinta_filter_process, out may overlap in. The
   thresholds go through the filter's link, so the tiles of one picture,
   handed the same settings, filter alike. Returns 0 or an error code; on an
   error nothing is written and the link is left as it was. */
MORVINTA_API int morvinta_filter_process_region(morvinta_filter *filter, const morvinta_settings *settings,
                                                const morvinta_region *region,
                                                const unsigned char *const in_planes[MORVINTA_MAX_PLANES],
                                                const ptrdiff_t in_strides[MORVINTA_MAX_PLANES],
                                                unsigned char *const out_planes[MORVINTA_MAX_PLANES],
                                                const ptrdiff_t out_strides[MORVINTA_MAX_PLANES]);

MORVINTA_API void morvinta_filter_free(morvinta_filter *filter); /* null does nothing */

/* One picture in one call, its planes packed as morvinta_packed_size says;
   `out` may equal `in`. The settings are used as they are (no link): for a lone
   threshold from a user, call morvinta_settings_link_given first. `options`
   as for morvinta_filter_new; the threads are started and stopped within the
   call. */
MORVINTA_API int morvinta_filter_packed(const morvinta_format *format, const morvinta_settings *settings,
                                        const unsigned char *in, unsigned char *out,
                                        const morvinta_filter_options *options);

#ifdef __cplusplus
}
#endif

#endif /* MORVINTA_MORVINTA_H */
