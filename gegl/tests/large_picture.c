/*
 * morvinta:smooth-edges on a picture of more pixels than one filter takes
 * (2^28), rendered in one piece as the gegl command renders it on one GEGL
 * thread: every pixel must be the whole picture's. Too large for the tests
 * (about 4 GiB and a minute), it runs in scripts/bench.sh, which prints its
 * time.
 *
 * The picture repeats a band of random blocks every PERIOD rows, so that a
 * picture of three bands, small enough for libmorvinta in one call, gives
 * every row's expected result: its first band the picture's first rows, its
 * last band the picture's last, its middle band every row in between.
 */
#include <gegl.h>
#include <morvinta/morvinta.h>
#include <stdio.h>
#include <string.h>

enum { SIDE = 16400, PERIOD = 80, BPP = 4 };

static guint32 random_state = 7;
static guint32 next_random(void)
{
    random_state = random_state * 1664525u + 1013904223u;
    return random_state >> 8;
}

int main(int argc, char **argv)
{
    gegl_init(&argc, &argv);
    if (!gegl_has_operation("morvinta:smooth-edges")) {
        fprintf(stderr, "morvinta:smooth-edges is not found: GEGL_PATH must name the build's gegl folder\n");
        return 1;
    }
    const Babl *format = babl_format("R'G'B'A u8");
    const gsize stride = (gsize)SIDE * BPP;
    /* The three bands: the reference picture, and the source of each row. */
    guchar *bands = g_malloc(stride * 3 * PERIOD);
    for (int y = 0; y < PERIOD; ++y)
        for (int x = 0; x < SIDE; ++x)
            for (int c = 0; c < BPP; ++c) {
                guchar *at = bands + (gsize)y * stride + (gsize)x * BPP + (gsize)c;
                *at = c == 3 ? 255 : (y / 10 + x / 9) % 3 == 0 ? (guchar)next_random() : (guchar)(40 * c);
            }
    for (int band = 1; band < 3; ++band) memcpy(bands + (gsize)band * PERIOD * stride, bands, stride * PERIOD);
    guchar *expected = g_malloc(stride * 3 * PERIOD);
    morvinta_format small;
    morvinta_format_default(&small, MORVINTA_API_VERSION);
    small.width = SIDE;
    small.height = 3 * PERIOD;
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    settings.passes = 3;
    if (morvinta_filter_packed(&small, &settings, bands, expected, NULL) != MORVINTA_OK) return 1;

    const GeglRectangle whole = {0, 0, SIDE, SIDE};
    GeglBuffer *source = gegl_buffer_new(&whole, format);
    for (int top = 0; top < SIDE; top += PERIOD) {
        const GeglRectangle band = {0, top, SIDE, PERIOD};
        gegl_buffer_set(source, &band, 0, format, bands, (gint)stride);
    }
    GeglNode *graph = gegl_node_new();
    GeglNode *input = gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", source, NULL);
    GeglNode *filter = gegl_node_new_child(graph, "operation", "morvinta:smooth-edges", "passes", 3, NULL);
    gegl_node_link(input, filter);
    guchar *output = g_malloc0(stride * SIDE);
    const gint64 start = g_get_monotonic_time();
    gegl_node_blit(filter, 1.0, &whole, format, output, (gint)stride, GEGL_BLIT_DEFAULT);
    const double seconds = (double)(g_get_monotonic_time() - start) / 1e6;

    gint64 wrong = 0;
    for (int y = 0; y < SIDE; ++y) {
        const int row = y < PERIOD ? y : y >= SIDE - PERIOD ? y - (SIDE - 3 * PERIOD) : PERIOD + y % PERIOD;
        const guchar *want = expected + (gsize)row * stride, *got = output + (gsize)y * stride;
        for (int x = 0; x < SIDE; ++x) wrong += memcmp(want + (gsize)x * BPP, got + (gsize)x * BPP, BPP) != 0;
    }
    printf("GEGL, one picture of %d x %d (%.1fM pixels, 2^28 is %.1fM), 3 passes: %.1f s, %.1fM pixels/s; "
           "%" G_GINT64_FORMAT " of %.1fM pixels unlike the whole picture's\n",
           SIDE, SIDE, (double)SIDE * SIDE / 1e6, (double)(1 << 28) / 1e6, seconds, (double)SIDE * SIDE / seconds / 1e6,
           wrong, (double)SIDE * SIDE / 1e6);
    g_free(output);
    g_object_unref(graph);
    g_object_unref(source);
    g_free(expected);
    g_free(bands);
    gegl_exit();
    return wrong == 0 ? 0 : 1;
}
