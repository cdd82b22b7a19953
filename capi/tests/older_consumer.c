/* A program built against the first version-2 header (API 2.0), whose
   records are smaller than this library's: its filter options end before
   the instruction set and the pool that API 2.1 added, its format before
   the sample type; and one built against API 2.2, whose setting info ends
   before the settings' words. Each such record lies
   at the very end of a page followed by one that may not be read, so a
   library that read past the record's version would crash here; the
   filters it makes must give the bytes that today's records give. */
#define _DEFAULT_SOURCE
#include <morvinta/morvinta.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

/* morvinta_setting_info as API 2.2 had it, before the words. */
typedef struct setting_info_2_2 {
    unsigned version;
    const char *key, *c_name, *label, *unit, *description, *details;
    int kind, minimum, maximum, default_value;
} setting_info_2_2;

/* morvinta_format and morvinta_filter_options as API 2.0 had them. */
typedef struct format_2_0 {
    unsigned version;
    morvinta_layout layout;
    int width, height, bit_depth, full_range, sample_shift;
} format_2_0;

typedef struct options_2_0 {
    unsigned version;
    int threads;
} options_2_0;

enum { WIDTH = 67, HEIGHT = 41, BYTES = WIDTH * HEIGHT * 4 };

/* Room for `size` bytes that end where an unreadable page begins. */
static void *before_guard(size_t size) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    unsigned char *pages = mmap(NULL, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(pages + page, page, PROT_NONE) != 0) return NULL;
    return pages + page - size;
}

static int failed(const char *what, int code) {
    fprintf(stderr, "older consumer: %s: %s\n", what, morvinta_error_string(code));
    return 1;
}

int main(void) {
    static unsigned char picture[BYTES], now[BYTES], older[BYTES], older_packed[BYTES];
    morvinta_format format;
    morvinta_settings settings;
    morvinta_filter *filter = NULL;
    options_2_0 *options = before_guard(sizeof *options);
    format_2_0 *older_format = before_guard(sizeof *older_format);
    setting_info_2_2 *older_info = before_guard(sizeof *older_info);
    const unsigned char *in[MORVINTA_MAX_PLANES] = {picture, NULL, NULL, NULL};
    unsigned char *out[MORVINTA_MAX_PLANES] = {older, NULL, NULL, NULL};
    const ptrdiff_t strides[MORVINTA_MAX_PLANES] = {4 * WIDTH, 0, 0, 0};
    unsigned state = 7;
    int code, i;
    if (options == NULL || older_format == NULL || older_info == NULL) {
        perror("older consumer: mmap");
        return 1;
    }
    /* Every setting, the named one among them, described into the older
       info: writing its words would fault on the page after it. */
    for (i = 0; i < morvinta_setting_count(); ++i) {
        older_info->version = MORVINTA_MAKE_API_VERSION(2, 2);
        code = morvinta_setting_describe(i, (morvinta_setting_info *)older_info);
        if (code != MORVINTA_OK) return failed("morvinta_setting_describe with a 2.2 info", code);
        if (older_info->key == NULL || older_info->maximum < older_info->minimum) {
            fprintf(stderr, "older consumer: the 2.2 info was filled wrongly\n");
            return 1;
        }
    }
    for (i = 0; i < BYTES; ++i) {
        state = state * 1664525u + 1013904223u;
        picture[i] = (unsigned char)((i / 4 / 9 + i / (4 * WIDTH) / 7) % 2 ? 230 - (state >> 28) : 20 + (state >> 28));
    }
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.width = WIDTH;
    format.height = HEIGHT;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    settings.passes = 2;
    code = morvinta_filter_packed(&format, &settings, picture, now, NULL);
    if (code != MORVINTA_OK) return failed("today's records", code);

    /* The older options, filled as the older header's call filled them. */
    morvinta_filter_options_default((morvinta_filter_options *)options, MORVINTA_MAKE_API_VERSION(2, 0));
    if (options->version != MORVINTA_MAKE_API_VERSION(2, 0) || options->threads != 0) {
        fprintf(stderr, "older consumer: the 2.0 options were filled wrongly\n");
        return 1;
    }
    options->threads = 3;
    morvinta_format_default((morvinta_format *)older_format, MORVINTA_MAKE_API_VERSION(2, 0));
    older_format->width = WIDTH;
    older_format->height = HEIGHT;
    if (morvinta_packed_size((const morvinta_format *)older_format) != BYTES ||
        morvinta_format_problem((const morvinta_format *)older_format) != NULL) {
        fprintf(stderr, "older consumer: the 2.0 format was read wrongly\n");
        return 1;
    }
    code = morvinta_filter_new(&filter, (const morvinta_format *)older_format, (const morvinta_filter_options *)options);
    if (code != MORVINTA_OK) return failed("morvinta_filter_new with 2.0 options", code);
    code = morvinta_filter_process(filter, &settings, in, strides, out, strides);
    if (code != MORVINTA_OK) return failed("morvinta_filter_process", code);
    if (morvinta_filter_threads(filter) < 1 || morvinta_filter_instruction_set(filter) == MORVINTA_ISA_BEST) {
        fprintf(stderr, "older consumer: the filter did not take the defaults for what 2.0 lacks\n");
        return 1;
    }
    morvinta_filter_free(filter);
    code = morvinta_filter_packed((const morvinta_format *)older_format, &settings, picture, older_packed,
                                  (const morvinta_filter_options *)options);
    if (code != MORVINTA_OK) return failed("morvinta_filter_packed with 2.0 options", code);
    if (memcmp(now, older, BYTES) != 0 || memcmp(now, older_packed, BYTES) != 0 || memcmp(now, picture, BYTES) == 0) {
        fprintf(stderr, "older consumer: the older records filter differently\n");
        return 1;
    }
    printf("older consumer: an API 2.0 format and options at a page's end filter as today's records do,"
           " and an API 2.2 setting info there is described without the words\n");
    return 0;
}
