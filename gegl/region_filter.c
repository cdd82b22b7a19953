/* Filtering a region of a GeglBuffer exactly as the whole picture would be
   filtered (see region_filter.h). */
#include "region_filter.h"

/* Whatever is picked here is used for both the read and the write in morvinta_gegl_filter_region,
   so the layout, bit depth and pixel size must all describe the one babl encoding. */
void morvinta_gegl_pick_form(const Babl *source, morvinta_gegl_form *form)
{
    int gray = 0, alpha = 1, deep = 0;
    const Babl *space = NULL;
    if (source != NULL) {
        gray = (babl_get_model_flags(babl_format_get_model(source)) & BABL_MODEL_FLAG_GRAY) != 0;
        alpha = babl_format_has_alpha(source);
        /* Babl keeps one object per type, so comparing pointers is enough. Only the first
           component is looked at, and any type but u8 takes the 16-bit path. */
        deep = babl_format_get_type(source, 0) != babl_type("u8");
        space = babl_format_get_space(source);
    }
    const char *encoding = gray ? (alpha ? (deep ? "Y'A u16" : "Y'A u8") : (deep ? "Y' u16" : "Y' u8"))
                                : (alpha ? (deep ? "R'G'B'A u16" : "R'G'B'A u8") : (deep ? "R'G'B' u16" : "R'G'B' u8"));
    /* A null space, as when there is no source, makes babl use sRGB. */
    form->format = babl_format_with_space(encoding, space);
    form->layout = gray ? (alpha ? MORVINTA_GRAY_ALPHA : MORVINTA_GRAY) : (alpha ? MORVINTA_RGBA : MORVINTA_RGB);
    form->bit_depth = deep ? 16 : 8;
    form->bytes_per_pixel = babl_format_get_bytes_per_pixel(form->format);
}

/* The library's reach, which knows each method's: RGB has no chroma
   rounding, so columns and rows are the same. */
int morvinta_gegl_halo(const morvinta_settings *settings)
{
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.layout = MORVINTA_RGB;
    format.width = 1;
    format.height = 1;
    int columns = 0, rows = 0;
    /* If the library gives no reach, fall back to one pixel per pass, or one for the edge map: 3
       passes give 3. */
    if (morvinta_reach(&format, settings, &columns, &rows) != MORVINTA_OK) return settings->show_edges ? 1 : settings->passes;
    return columns > rows ? columns : rows;
}

GeglRectangle morvinta_gegl_grow(const GeglRectangle *region, int halo, const GeglRectangle *picture)
{
    /* With a halo of 3, x = 1 and width 20 become x = -2 and width 26; a picture starting at 0
       then cuts that to x = 0 and width 24. */
    GeglRectangle grown = {region->x - halo, region->y - halo, region->width + 2 * halo, region->height + 2 * halo};
    GeglRectangle clamped;
    if (!gegl_rectangle_intersect(&clamped, &grown, picture)) return (GeglRectangle){0, 0, 0, 0};
    return clamped;
}

int morvinta_gegl_filter_region(GeglBuffer *input, GeglBuffer *output, const GeglRectangle *picture,
                                const GeglRectangle *region, const morvinta_gegl_form *form,
                                const morvinta_settings *settings, int threads)
{
    GeglRectangle own;
    /* A region wholly outside the picture counts as success, with nothing read or written. */
    if (!gegl_rectangle_intersect(&own, region, picture)) return MORVINTA_OK;
    const GeglRectangle read = morvinta_gegl_grow(&own, morvinta_gegl_halo(settings), picture);
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.layout = form->layout;
    format.width = read.width;
    format.height = read.height;
    format.bit_depth = form->bit_depth;
    const gsize stride = (gsize)read.width * (gsize)form->bytes_per_pixel;
    /* Unlike g_malloc, this returns null when memory runs out instead of ending the host program. */
    guchar *pixels = g_try_malloc(stride * (gsize)read.height);
    if (pixels == NULL) return MORVINTA_ERROR_NO_MEMORY;

    gegl_buffer_get(input, &read, 1.0, form->format, pixels, (gint)stride, GEGL_ABYSS_NONE);
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = threads;
    const int error = morvinta_filter_packed(&format, settings, pixels, pixels, &options);
    if (error == MORVINTA_OK) {
        /* Skips the halo above and to the left: own.x = 10, read.x = 7 and 4 bytes a pixel give 12
           bytes into the row. The stride stays that of the wider read, so each row steps over the
           halo at both ends. */
        const guchar *first = pixels + (gsize)(own.y - read.y) * stride +
                              (gsize)(own.x - read.x) * (gsize)form->bytes_per_pixel;
        gegl_buffer_set(output, &own, 0, form->format, first, (gint)stride);
    }
    g_free(pixels);
    return error;
}
