/*
 * morvinta:smooth-edges inside GEGL, against libmorvinta filtering the whole
 * picture at once: rendered piece by piece (GEGL's tiles and threads as the
 * test's environment sets them), with the link worked out as the tool's
 * command line and a host's sliders have it, in the pixel format that
 * keeps each source exact, and in parts where a picture has more pixels
 * than one filter takes (the limit lowered for the test).
 */
#include <gegl.h>
#include <morvinta/morvinta.h>
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "tiles.h"


enum { WIDTH = 301, HEIGHT = 203, BPP = 4 };

static guint32 random_state = 12345;
static guint32 next_random(void)
{
    random_state = random_state * 1664525u + 1013904223u;
    return random_state >> 8;
}

/* Blocks of random colours with a bright diagonal band and some noise: hard
   edges at every angle; alpha varies, zero in places. */
static void make_picture(guchar *pixels)
{
    guchar blocks[HEIGHT / 5 + 1][WIDTH / 7 + 1][BPP];
    for (int by = 0; by <= HEIGHT / 5; ++by)
        for (int bx = 0; bx <= WIDTH / 7; ++bx)
            for (int c = 0; c < BPP; ++c) blocks[by][bx][c] = (guchar)next_random();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            for (int c = 0; c < BPP; ++c) {
                int value = blocks[y / 5][x / 7][c];
                if (c < 3 && (x + 2 * y) % 23 < 3) value = 255 - value / 4;
                if (c < 3) value = MIN(255, value + (int)(next_random() % 3));
                pixels[(y * WIDTH + x) * BPP + c] = (guchar)value;
            }
}

typedef struct {
    GeglNode *graph, *filter;
    GeglBuffer *source;
    const guchar *input;
} Scene;

static Scene make_scene(const guchar *input)
{
    Scene scene = {gegl_node_new(), NULL, NULL, input};
    const GeglRectangle whole = {0, 0, WIDTH, HEIGHT};
    scene.source = gegl_buffer_new(&whole, babl_format("R'G'B'A u8"));
    gegl_buffer_set(scene.source, &whole, 0, babl_format("R'G'B'A u8"), input, WIDTH * BPP);
    GeglNode *source = gegl_node_new_child(scene.graph, "operation", "gegl:buffer-source", "buffer", scene.source, NULL);
    scene.filter = gegl_node_new_child(scene.graph, "operation", "morvinta:smooth-edges", NULL);
    gegl_node_link(source, scene.filter);
    return scene;
}

static void free_scene(Scene *scene)
{
    g_object_unref(scene->graph);
    g_object_unref(scene->source);
}

/* The whole picture through libmorvinta, with the settings as given. */
static void expect(const guchar *input, const morvinta_settings *settings, guchar *expected)
{
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.width = WIDTH;
    format.height = HEIGHT;
    const int error = morvinta_filter_packed(&format, settings, input, expected, NULL);
    CHECK(error == MORVINTA_OK, "libmorvinta: %s", morvinta_error_string(error));
}

/* Renders the operation's output in pieces of uneven sizes (one pixel wide
   among them, and the picture's corners) and counts the pixels unlike the
   expected ones. */
static int render_in_pieces(Scene *scene, const guchar *expected)
{
    static const int columns[] = {0, 1, 2, 37, 38, 100, 163, 299, 300, WIDTH};
    static const int rows[] = {0, 1, 64, 65, 128, 201, 202, HEIGHT};
    guchar *piece = g_malloc(WIDTH * HEIGHT * BPP);
    int unlike = 0;
    for (size_t r = 0; r + 1 < G_N_ELEMENTS(rows); ++r)
        for (size_t c = 0; c + 1 < G_N_ELEMENTS(columns); ++c) {
            const GeglRectangle rect = {columns[c], rows[r], columns[c + 1] - columns[c], rows[r + 1] - rows[r]};
            gegl_node_blit(scene->filter, 1.0, &rect, babl_format("R'G'B'A u8"), piece, rect.width * BPP,
                           GEGL_BLIT_DEFAULT);
            for (int y = 0; y < rect.height; ++y)
                unlike += memcmp(piece + y * rect.width * BPP, expected + ((rect.y + y) * WIDTH + rect.x) * BPP,
                                 (size_t)rect.width * BPP) != 0;
        }
    g_free(piece);
    return unlike;
}

static int render_whole(Scene *scene, const guchar *expected)
{
    const GeglRectangle whole = {0, 0, WIDTH, HEIGHT};
    guchar *output = g_malloc(WIDTH * HEIGHT * BPP);
    gegl_node_blit(scene->filter, 1.0, &whole, babl_format("R'G'B'A u8"), output, WIDTH * BPP, GEGL_BLIT_DEFAULT);
    int unlike = 0;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) unlike += memcmp(output + i * BPP, expected + i * BPP, BPP) != 0;
    g_free(output);
    return unlike;
}

static morvinta_settings settings_of(int a, int b, int angle, int strength, int passes, int edges, int link)
{
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    settings.threshold_a = a;
    settings.threshold_b = b;
    settings.angle_mask = angle;
    settings.strength = strength;
    settings.passes = passes;
    settings.show_edges = edges;
    settings.link_thresholds = link;
    return settings;
}

/* Each case sets some properties on a new node; the tool's command line
   with the same options gives the expected settings. */
static void test_pieces_equal_the_whole_picture(const guchar *input)
{
    static const struct {
        const char *label;
        int passes, edges, strength, angle;
    } cases[] = {
        {"one pass", 1, 0, 128, 8}, {"three passes", 3, 0, 200, 0}, {"eight passes", 8, 0, 256, 0},
        {"edge map", 1, 1, 128, 2}, {"edge map, eight passes set", 8, 1, 128, 8},
    };
    guchar *expected = g_malloc(WIDTH * HEIGHT * BPP);
    for (size_t i = 0; i < G_N_ELEMENTS(cases); ++i) {
        Scene scene = make_scene(input);
        gegl_node_set(scene.filter, "threshold-a", 40, "passes", cases[i].passes, "show-edges", cases[i].edges,
                      "strength", cases[i].strength, "angle-mask", cases[i].angle, NULL);
        const morvinta_settings settings = settings_of(40, 40, cases[i].angle, cases[i].strength, cases[i].passes,
                                                       cases[i].edges, 1);
        expect(input, &settings, expected);
        const int unlike = render_in_pieces(&scene, expected);
        CHECK(unlike == 0, "%s: %d rows of pieces differ from the whole picture's", cases[i].label, unlike);
        free_scene(&scene);
    }
    g_free(expected);
}

/* A step of a host's session: the properties it sets, then the settings the
   filter must run with. */
typedef struct {
    const char *label;
    int set_a, set_b, set_link, strength; /* -1: not set */
    morvinta_settings runs;
} LinkStep;

static void set_step(GeglNode *filter, const LinkStep *step)
{
    if (step->set_link >= 0) gegl_node_set(filter, "link-thresholds", step->set_link, NULL);
    if (step->set_a >= 0) gegl_node_set(filter, "threshold-a", step->set_a, NULL);
    if (step->set_b >= 0) gegl_node_set(filter, "threshold-b", step->set_b, NULL);
    if (step->strength >= 0) gegl_node_set(filter, "strength", step->strength, NULL);
}

static void run_session(const guchar *input, const char *session, const LinkStep *steps, size_t count)
{
    guchar *expected = g_malloc(WIDTH * HEIGHT * BPP);
    Scene scene = make_scene(input);
    for (size_t i = 0; i < count; ++i) {
        set_step(scene.filter, &steps[i]);
        expect(input, &steps[i].runs, expected);
        const int unlike = render_whole(&scene, expected);
        CHECK(unlike == 0, "%s, %s: %d pixels differ from thresholds %d and %d", session, steps[i].label, unlike,
              steps[i].runs.threshold_a, steps[i].runs.threshold_b);
    }
    free_scene(&scene);
    g_free(expected);
}

static void test_link(const guchar *input)
{
    /* As the gegl command sets them: once, before the first render. */
    const LinkStep lone_a[] = {{"threshold-a alone", 40, -1, -1, -1, settings_of(40, 40, 8, 128, 1, 0, 1)}};
    const LinkStep lone_b[] = {{"threshold-b alone", -1, 150, -1, -1, settings_of(150, 150, 8, 128, 1, 0, 1)}};
    const LinkStep both[] = {
        {"both, b at its default", 40, 96, -1, -1, settings_of(40, 96, 8, 128, 1, 0, 1)}};
    const LinkStep unlinked[] = {{"threshold-a alone, unlinked", 30, -1, 0, -1, settings_of(30, 96, 8, 128, 1, 0, 0)}};
    run_session(input, "command line", lone_a, 1);
    run_session(input, "command line", lone_b, 1);
    run_session(input, "command line", both, 1);
    run_session(input, "command line", unlinked, 1);
    /* A threshold never set follows the other while linked, whenever the
       link is on. */
    const LinkStep toggled[] = {
        {"threshold-a alone", 40, -1, -1, -1, settings_of(40, 40, 8, 128, 1, 0, 1)},
        {"link off", -1, -1, 0, -1, settings_of(40, 96, 8, 128, 1, 0, 0)},
        {"link on again", -1, -1, 1, -1, settings_of(40, 40, 8, 128, 1, 0, 1)},
        {"threshold-b set at last", -1, 70, -1, -1, settings_of(70, 70, 8, 128, 1, 0, 1)},
    };
    run_session(input, "command line, link toggled", toggled, G_N_ELEMENTS(toggled));

    /* As a dialog sets them: every property handed over again at each
       change, only the one the user moved with a new value. */
    const LinkStep dialog[] = {
        {"opened", 96, 96, 1, 128, settings_of(96, 96, 8, 128, 1, 0, 1)},
        {"threshold-a moved", 40, 96, 1, 128, settings_of(40, 40, 8, 128, 1, 0, 1)},
        {"strength moved", 40, 96, 1, 200, settings_of(40, 40, 8, 200, 1, 0, 1)},
        {"threshold-b moved", 40, 70, 1, 200, settings_of(70, 70, 8, 200, 1, 0, 1)},
        {"link off", 40, 70, 0, 200, settings_of(40, 70, 8, 200, 1, 0, 0)},
        {"threshold-a moved, unlinked", 20, 70, 0, 200, settings_of(20, 70, 8, 200, 1, 0, 0)},
        {"link on again", 20, 70, 1, 200, settings_of(20, 70, 8, 200, 1, 0, 1)},
        {"threshold-b moved, linked", 20, 50, 1, 200, settings_of(50, 50, 8, 200, 1, 0, 1)},
    };
    run_session(input, "dialog", dialog, G_N_ELEMENTS(dialog));
}

/* Sources the filter takes as they are go to it unconverted; every other
   one goes as R'G'B'(A) or Y'(A) float, gray staying gray and alpha alpha,
   in the source's own colour space. */
static void test_forms(void)
{
    static const struct {
        const char *source;
        const char *work;
        gboolean same;
        morvinta_layout layout;
        int depth;
    } cases[] = {
        {"R'G'B'A u8", "R'G'B'A u8", TRUE, MORVINTA_RGBA, 8},
        {"R'G'B' u8", "R'G'B' u8", TRUE, MORVINTA_RGB, 8},
        {"R'G'B'A u16", "R'G'B'A u16", TRUE, MORVINTA_RGBA, 16},
        {"R'G'B'A float", "R'G'B'A float", TRUE, MORVINTA_RGBA, 32},
        {"Y' u8", "Y' u8", TRUE, MORVINTA_GRAY, 8},
        {"Y'A u16", "Y'A u16", TRUE, MORVINTA_GRAY_ALPHA, 16},
        {"Y' float", "Y' float", TRUE, MORVINTA_GRAY, 32},
        {"RGBA u8", "R'G'B'A float", FALSE, MORVINTA_RGBA, 32},
        {"RGB u16", "R'G'B' float", FALSE, MORVINTA_RGB, 32},
        {"RGBA float", "R'G'B'A float", FALSE, MORVINTA_RGBA, 32},
        {"R'G'B'A u32", "R'G'B'A float", FALSE, MORVINTA_RGBA, 32},
        {"R'aG'aB'aA u8", "R'G'B'A float", FALSE, MORVINTA_RGBA, 32},
        {"Y u16", "Y' float", FALSE, MORVINTA_GRAY, 32},
        {"YA half", "Y'A float", FALSE, MORVINTA_GRAY_ALPHA, 32},
        {"CMYK u8", "R'G'B' float", FALSE, MORVINTA_RGB, 32},
        {"CIE Lab alpha float", "R'G'B'A float", FALSE, MORVINTA_RGBA, 32},
    };
    for (size_t i = 0; i < G_N_ELEMENTS(cases); ++i) {
        morvinta_tiles_form form;
        morvinta_tiles_pick_form(babl_format(cases[i].source), &form);
        CHECK(strcmp(babl_get_name(form.work), cases[i].work) == 0 && form.same == cases[i].same &&
                  form.source == babl_format(cases[i].source) && form.layout == cases[i].layout &&
                  form.bit_depth == cases[i].depth,
              "%s is filtered as %s (as it is: %d, layout %d, %d bits), not %s", cases[i].source,
              babl_get_name(form.work), form.same, (int)form.layout, form.bit_depth, cases[i].work);
    }
    morvinta_tiles_form form;
    morvinta_tiles_pick_form(NULL, &form);
    CHECK(strcmp(babl_get_name(form.work), "R'G'B'A u8") == 0 && form.same, "no source: %s",
          babl_get_name(form.work));

    const Babl *space = babl_space("Adobish");
    morvinta_tiles_pick_form(babl_format_with_space("R'G'B'A u16", space), &form);
    CHECK(babl_format_get_space(form.work) == space && form.same, "a source's own colour space is not kept");
    morvinta_tiles_pick_form(babl_format_with_space("RGBA half", space), &form);
    CHECK(babl_format_get_space(form.work) == space, "a converted source's colour space is not kept");
}

/* With fewer pixels than the picture's allowed to one filter, the operation
   filters through windows of the picture, in bands of whole rows where
   enough of them fit and in squares where they do not; the result is still
   the whole picture's. */
static void test_parts(const guchar *input)
{
    static const struct {
        const char *label;
        int limit, passes, edges;
    } cases[] = {
        {"bands, eight passes", WIDTH * 60, 8, 0},
        {"squares, eight passes", 3000, 8, 0},
        {"squares, edge map", 3000, 1, 1},
        {"bands, one pass", WIDTH * 20, 1, 0},
    };
    guchar *expected = g_malloc(WIDTH * HEIGHT * BPP);
    for (size_t i = 0; i < G_N_ELEMENTS(cases); ++i) {
        gchar limit[32];
        g_snprintf(limit, sizeof limit, "%d", cases[i].limit);
        g_setenv("MORVINTA_GEGL_TEST_PIXEL_LIMIT", limit, TRUE);
        Scene scene = make_scene(input);
        gegl_node_set(scene.filter, "threshold-a", 40, "passes", cases[i].passes, "show-edges", cases[i].edges,
                      NULL);
        const morvinta_settings settings = settings_of(40, 40, 8, 128, cases[i].passes, cases[i].edges, 1);
        expect(input, &settings, expected);
        const int unlike = render_whole(&scene, expected) + render_in_pieces(&scene, expected);
        CHECK(unlike == 0, "%s: %d pixels or rows differ from the whole picture's", cases[i].label, unlike);
        free_scene(&scene);
    }
    g_unsetenv("MORVINTA_GEGL_TEST_PIXEL_LIMIT");
    g_free(expected);
}

/* The GIMP plug-in's way: strips of a selection through one window of the
   strips' size, on a pool's threads, into a buffer of their own. */
static void test_strips_on_a_pool(const guchar *input)
{
    const GeglRectangle whole = {0, 0, WIDTH, HEIGHT};
    const Babl *format = babl_format("R'G'B'A u8");
    GeglBuffer *source = gegl_buffer_new(&whole, format);
    GeglBuffer *shadow = gegl_buffer_new(&whole, format);
    gegl_buffer_set(source, &whole, 0, format, input, WIDTH * BPP);
    const morvinta_settings settings = settings_of(40, 40, 8, 200, 3, 0, 0);
    guchar *expected = g_malloc(WIDTH * HEIGHT * BPP);
    expect(input, &settings, expected);

    morvinta_pool *pool = NULL;
    CHECK(morvinta_pool_new(&pool, 3) == MORVINTA_OK, "no pool");
    morvinta_tiles_form form;
    morvinta_tiles_pick_form(format, &form);
    int columns = 0, rows = 0;
    CHECK(morvinta_tiles_reach(&form, &settings, &columns, &rows) == MORVINTA_OK && columns == 3 && rows == 3,
          "three passes reach %d columns and %d rows, not 3", columns, rows);
    const GeglRectangle selection = {20, 7, 250, 190}, strip = {20, 7, 250, 17};
    morvinta_tiles *tiles = NULL;
    int error = morvinta_tiles_new(&tiles, &form, &whole, columns, rows, &strip, pool);
    for (int top = selection.y; top < selection.y + selection.height && error == MORVINTA_OK; top += strip.height) {
        const GeglRectangle part = {selection.x, top, selection.width,
                                    MIN(strip.height, selection.y + selection.height - top)};
        error = morvinta_tiles_filter(tiles, source, shadow, &part, &settings);
    }
    CHECK(error == MORVINTA_OK, "strips: %s", morvinta_error_string(error));
    morvinta_tiles_free(tiles);
    morvinta_pool_free(pool);

    guchar *output = g_malloc(WIDTH * HEIGHT * BPP);
    gegl_buffer_get(shadow, &selection, 1.0, format, output, selection.width * BPP, GEGL_ABYSS_NONE);
    int unlike = 0;
    for (int y = 0; y < selection.height; ++y)
        unlike += memcmp(output + y * selection.width * BPP,
                         expected + ((selection.y + y) * WIDTH + selection.x) * BPP,
                         (size_t)selection.width * BPP) != 0;
    CHECK(unlike == 0, "strips: %d rows of the selection differ from the whole picture's", unlike);
    g_free(output);
    g_free(expected);
    g_object_unref(shadow);
    g_object_unref(source);
}

int main(int argc, char **argv)
{
    gegl_init(&argc, &argv);
    if (!gegl_has_operation("morvinta:smooth-edges")) {
        fprintf(stderr, "morvinta:smooth-edges is not found: GEGL_PATH must name the build's gegl folder\n");
        return 1;
    }
    guchar *input = g_malloc(WIDTH * HEIGHT * BPP);
    make_picture(input);
    test_pieces_equal_the_whole_picture(input);
    test_link(input);
    test_forms();
    test_parts(input);
    test_strips_on_a_pool(input);
    g_free(input);
    gegl_exit();
    if (check_failures == 0) printf("morvinta:smooth-edges: all checks passed\n");
    return check_failures == 0 ? 0 : 1;
}
