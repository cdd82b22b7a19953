/* A program of someone else's, built against an installed libmorvinta: it
   filters raw frames of any format, one after another through one filter.

     consumer LAYOUT WIDTH HEIGHT DEPTH FULL SHIFT THREADS IN OUT [SETTING=VALUE...]

   LAYOUT is gray, gray-alpha, rgb, rgba, mono, yuv420, yuv422, yuv444, nv12
   or nv16; IN holds whole frames, each its planes packed one after the
   other; OUT gets the filtered frames, packed the same way. Each frame is
   filtered from its packed planes into planes whose rows are padded, as an
   embedder's buffers often are. SETTING is a setting's key as
   morvinta_setting_describe gives it ("threshold-a", ...); as on the tool's
   command line, a threshold given alone sets both while they are linked. */
#include <morvinta/morvinta.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *const layouts[] = {"gray", "gray-alpha", "rgb", "rgba", "mono",
                                      "yuv420", "yuv422", "yuv444", "nv12", "nv16"};

static int fail(const char *what, int code) {
    fprintf(stderr, "consumer: %s: %s\n", what, morvinta_error_string(code));
    return 1;
}

/* Rows and bytes per row of each plane. */
static void plane_shape(const morvinta_format *f, int plane, int *rows, size_t *row_bytes) {
    size_t sample = f->bit_depth + f->sample_shift > 8 ? 2 : 1;
    size_t width = (size_t)f->width, chroma = (width + 1) / 2;
    int halved = f->layout == MORVINTA_YUV420 || f->layout == MORVINTA_NV12;
    *rows = plane == 0 || !halved ? f->height : (f->height + 1) / 2;
    if (f->layout <= MORVINTA_RGBA) *row_bytes = width * sample * (size_t)(f->layout + 1);
    else if (plane == 0 || f->layout == MORVINTA_YUV444) *row_bytes = width * sample;
    else if (f->layout == MORVINTA_NV12 || f->layout == MORVINTA_NV16) *row_bytes = 2 * chroma * sample;
    else *row_bytes = chroma * sample;
}

/* SETTING=VALUE by the setting's key; notes a threshold given. */
static int set_setting(morvinta_settings *s, const char *pair, int given[2]) {
    char key[64];
    const char *equals = strchr(pair, '=');
    int setting;
    if (equals == NULL || (size_t)(equals - pair) >= sizeof key) {
        fprintf(stderr, "consumer: '%s' is not SETTING=VALUE\n", pair);
        return 0;
    }
    memcpy(key, pair, (size_t)(equals - pair));
    key[equals - pair] = '\0';
    setting = morvinta_setting_find(key);
    if (setting < 0 || morvinta_settings_set(s, setting, atoi(equals + 1)) != MORVINTA_OK) {
        fprintf(stderr, "consumer: no setting '%s', or its value is out of range\n", pair);
        return 0;
    }
    if (setting == MORVINTA_SETTING_THRESHOLD_A || setting == MORVINTA_SETTING_THRESHOLD_B) given[setting] = 1;
    return 1;
}

int main(int argc, char **argv) {
    morvinta_format format;
    morvinta_settings settings;
    morvinta_filter_options options;
    morvinta_filter *filter;
    unsigned char *frame, *padded[MORVINTA_MAX_PLANES] = {NULL, NULL, NULL, NULL};
    size_t frame_bytes, row_bytes[MORVINTA_MAX_PLANES];
    ptrdiff_t in_strides[MORVINTA_MAX_PLANES] = {0, 0, 0, 0}, out_strides[MORVINTA_MAX_PLANES] = {0, 0, 0, 0};
    int rows[MORVINTA_MAX_PLANES], given[2] = {0, 0}, planes, plane, i, code, frames = 0, status = 0;
    FILE *in, *out;

    if (argc < 10) {
        fprintf(stderr, "usage: consumer LAYOUT WIDTH HEIGHT DEPTH FULL SHIFT THREADS IN OUT [SETTING=VALUE...]\n");
        return 2;
    }
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    for (i = 0; i < 10 && strcmp(argv[1], layouts[i]) != 0; ++i) {}
    format.layout = (morvinta_layout)i;
    format.width = atoi(argv[2]);
    format.height = atoi(argv[3]);
    format.bit_depth = atoi(argv[4]);
    format.full_range = atoi(argv[5]);
    format.sample_shift = atoi(argv[6]);
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    for (i = 10; i < argc; ++i) {
        if (!set_setting(&settings, argv[i], given)) return 2;
    }
    /* Given at once on the command line: a lone threshold sets both. */
    morvinta_settings_link_given(&settings, given[0], given[1]);
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = atoi(argv[7]);
    code = morvinta_filter_new(&filter, &format, &options);
    if (code != MORVINTA_OK) return fail("morvinta_filter_new", code);

    frame_bytes = morvinta_packed_size(&format);
    planes = morvinta_layout_planes(format.layout);
    frame = malloc(frame_bytes);
    for (plane = 0; plane < planes; ++plane) {
        plane_shape(&format, plane, &rows[plane], &row_bytes[plane]);
        in_strides[plane] = (ptrdiff_t)row_bytes[plane];
        out_strides[plane] = (ptrdiff_t)row_bytes[plane] + 5;
        padded[plane] = malloc((size_t)out_strides[plane] * (size_t)rows[plane]);
    }
    in = fopen(argv[8], "rb");
    out = fopen(argv[9], "wb");
    if (frame == NULL || in == NULL || out == NULL) {
        fprintf(stderr, "consumer: cannot open %s or %s, or no memory\n", argv[8], argv[9]);
        return 1;
    }
    while (fread(frame, 1, frame_bytes, in) == frame_bytes) {
        const unsigned char *in_planes[MORVINTA_MAX_PLANES] = {NULL, NULL, NULL, NULL};
        size_t offset = 0;
        int row;
        for (plane = 0; plane < planes; ++plane) {
            in_planes[plane] = frame + offset;
            offset += row_bytes[plane] * (size_t)rows[plane];
        }
        code = morvinta_filter_process(filter, &settings, in_planes, in_strides, padded, out_strides);
        if (code != MORVINTA_OK) {
            status = fail("morvinta_filter_process", code);
            break;
        }
        for (plane = 0; plane < planes; ++plane) {
            for (row = 0; row < rows[plane]; ++row) {
                fwrite(padded[plane] + out_strides[plane] * row, 1, row_bytes[plane], out);
            }
        }
        ++frames;
    }
    if (fclose(out) != 0 || frames == 0) {
        fprintf(stderr, "consumer: no whole frame read, or %s not written\n", argv[9]);
        status = 1;
    }
    fclose(in);
    morvinta_filter_free(filter);
    free(frame);
    for (plane = 0; plane < MORVINTA_MAX_PLANES; ++plane) free(padded[plane]);
    return status;
}
