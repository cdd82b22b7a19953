/*
 * Pixels the filter leaves alone come back exactly, in every format GEGL or
 * GIMP may hand morvinta:smooth-edges: GIMP's precisions (8, 16 and 32-bit
 * integers, half and float, linear and perceptual, values outside 0..1
 * never clipped) and GEGL's other models (CMYK, Lab, HSV, premultiplied
 * alpha). Each source is rendered through the operation and read back in
 * its own format, byte for byte.
 */
#include <gegl.h>
#include <stdio.h>
#include <string.h>

#include "c_check.h"

enum { WIDTH = 64, HEIGHT = 40, FLAT_WIDTH = 24 };

typedef struct {
    GeglNode *graph, *filter;
    GeglBuffer *source;
} Scene;

static Scene make_scene(const Babl *format, const void *pixels)
{
    Scene scene = {gegl_node_new(), NULL, NULL};
    const GeglRectangle whole = {0, 0, WIDTH, HEIGHT};
    scene.source = gegl_buffer_new(&whole, format);
    gegl_buffer_set(scene.source, &whole, 0, format, pixels, GEGL_AUTO_ROWSTRIDE);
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

/* The operation's output in the source's own format. */
static guchar *render(const Babl *format, const void *pixels)
{
    Scene scene = make_scene(format, pixels);
    const GeglRectangle whole = {0, 0, WIDTH, HEIGHT};
    const int bpp = babl_format_get_bytes_per_pixel(format);
    guchar *output = g_malloc0((gsize)WIDTH * HEIGHT * (gsize)bpp);
    gegl_node_blit(scene.filter, 1.0, &whole, format, output, WIDTH * bpp, GEGL_BLIT_DEFAULT);
    free_scene(&scene);
    return output;
}

/* Pixels of a flat picture of one pixel's value: nothing is selected, so
   every pixel must come back as it went in. */
static void test_flat(const char *label, const char *format_name, const void *pixel)
{
    const Babl *format = babl_format(format_name);
    const int bpp = babl_format_get_bytes_per_pixel(format);
    guchar *pixels = g_malloc((gsize)WIDTH * HEIGHT * (gsize)bpp);
    for (int i = 0; i < WIDTH * HEIGHT; ++i) memcpy(pixels + i * bpp, pixel, (size_t)bpp);
    guchar *output = render(format, pixels);
    int unlike = 0, first = -1;
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
        if (memcmp(output + i * bpp, pixels + i * bpp, (size_t)bpp) != 0 && unlike++ == 0) first = i;
    CHECK(unlike == 0, "%s (%s): %d of %d pixels of a flat picture changed (the first at %d)", label, format_name,
          unlike, WIDTH * HEIGHT, first);
    g_free(output);
    g_free(pixels);
}

static guint32 random_state = 2027;
static double next_unit(void)
{
    random_state = random_state * 1664525u + 1013904223u;
    return (double)(random_state >> 8) / (double)(1u << 24);
}

/* A picture with a flat band on the left and hard random blocks on the
   right, in R'G'B'A float, then stored in `format` (babl converts). In the
   band, further than the filter reads from the blocks, nothing is selected:
   those pixels must come back byte for byte; among the blocks some pixels
   must change, so that the filter is seen to run in that format. */
static void test_format(const char *format_name)
{
    const Babl *format = babl_format(format_name);
    const int bpp = babl_format_get_bytes_per_pixel(format);
    float *picture = g_malloc(sizeof(float) * 4 * WIDTH * HEIGHT);
    float blocks[HEIGHT / 4 + 1][WIDTH / 5 + 1][3];
    for (int by = 0; by <= HEIGHT / 4; ++by)
        for (int bx = 0; bx <= WIDTH / 5; ++bx)
            for (int c = 0; c < 3; ++c) blocks[by][bx][c] = (float)next_unit();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            float *p = picture + 4 * (y * WIDTH + x);
            for (int c = 0; c < 3; ++c) p[c] = x < FLAT_WIDTH ? 0.3f + 0.2f * (float)c : blocks[y / 4][x / 5][c];
            p[3] = x < FLAT_WIDTH ? 0.75f : 1.0f;
        }
    guchar *pixels = g_malloc((gsize)WIDTH * HEIGHT * (gsize)bpp);
    babl_process(babl_fish(babl_format("R'G'B'A float"), format), picture, pixels, WIDTH * HEIGHT);
    guchar *output = render(format, pixels);
    int unlike_flat = 0, unlike_blocks = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const int differs = memcmp(output + (y * WIDTH + x) * bpp, pixels + (y * WIDTH + x) * bpp, (size_t)bpp) != 0;
            if (x < FLAT_WIDTH - 4) unlike_flat += differs;
            if (x >= FLAT_WIDTH) unlike_blocks += differs;
        }
    CHECK(unlike_flat == 0, "%s: %d pixels the filter leaves alone changed", format_name, unlike_flat);
    CHECK(unlike_blocks > 0, "%s: no pixel among the hard edges changed", format_name);
    g_free(output);
    g_free(pixels);
    g_free(picture);
}

int main(int argc, char **argv)
{
    gegl_init(&argc, &argv);
    if (!gegl_has_operation("morvinta:smooth-edges")) {
        fprintf(stderr, "morvinta:smooth-edges is not found: GEGL_PATH must name the build's gegl folder\n");
        return 1;
    }
    /* The pixels a probe saw changed. */
    const float hdr[4] = {2.0f, 0.5f, -0.25f, 1.0f};
    test_flat("32-bit float linear, R above 1 and B below 0", "RGBA float", hdr);
    test_flat("the same, perceptual", "R'G'B'A float", hdr);
    const float hdr_gray[2] = {3.5f, 0.5f};
    test_flat("gray float, above 1", "YA float", hdr_gray);
    const guchar linear_219[4] = {219, 219, 219, 255};
    test_flat("8-bit linear 219", "RGBA u8", linear_219);
    const guchar cmyk[4] = {61, 0, 0, 100};
    test_flat("CMYK u8", "CMYK u8", cmyk);
    const guint16 linear_16[3] = {1, 40000, 65535};
    test_flat("16-bit linear", "RGB u16", linear_16);

    static const char *const formats[] = {
        "R'G'B'A u8", "R'G'B' u8", "RGBA u8", "RGB u8", "R'G'B'A u16", "RGBA u16", "RGBA u32", "R'G'B'A u32",
        "RGBA half", "R'G'B'A half", "RGBA float", "R'G'B'A float", "R'G'B' float", "Y' u8", "Y u8", "Y'A u16",
        "YA float", "Y' float", "R'aG'aB'aA u8", "RaGaBaA float", "CMYK u8", "CMYKA float", "CIE Lab float",
        "CIE Lab alpha float", "HSV float", "HSVA float",
    };
    for (size_t i = 0; i < G_N_ELEMENTS(formats); ++i) test_format(formats[i]);
    gegl_exit();
    if (check_failures == 0) printf("morvinta:smooth-edges: every format kept exact\n");
    return check_failures == 0 ? 0 : 1;
}
