/* Filtering a GIMP drawable, or the part of it inside the selection, as one
   undo step (see drawable_filter.h). */
#include "drawable_filter.h"

#include "tiles.h"

/* Pixels a strip holds: a bounded buffer per strip, however large the
   layer; each strip is filtered on every thread of the pool. */
enum { STRIP_PIXELS = 1 << 20 };

int morvinta_gimp_filter_drawable(gint32 drawable, const morvinta_settings *handed, morvinta_pool *pool,
                                  gboolean show_progress)
{
    gint x, y, width, height;
    if (!gimp_drawable_mask_intersect(drawable, &x, &y, &width, &height)) return MORVINTA_OK;

    /* The settings as handed: a run filters one picture, with nothing
       before it to link to. */
    morvinta_settings settings = *handed;
    settings.link_thresholds = 0;
    morvinta_tiles_form form;
    morvinta_tiles_pick_form(gimp_drawable_get_format(drawable), &form);
    int columns = 0, rows_reached = 0;
    int error = morvinta_tiles_reach(&form, &settings, &columns, &rows_reached);
    if (error != MORVINTA_OK) return error;

    GeglBuffer *input = gimp_drawable_get_buffer(drawable);
    GeglBuffer *shadow = gimp_drawable_get_shadow_buffer(drawable);
    const GeglRectangle picture = *gegl_buffer_get_extent(input);
    /* The selection's bounds, strip by strip, through one filter of a
       strip's size: each strip's result is the whole layer's, since it
       reads its reach from the layer around it. */
    const gint rows = MAX(1, STRIP_PIXELS / MAX(width, 1));
    const GeglRectangle strip_size = {x, y, width, MIN(rows, height)};
    morvinta_tiles *tiles = NULL;
    error = morvinta_tiles_new(&tiles, &form, &picture, columns, rows_reached, &strip_size, pool);
    if (show_progress) gimp_progress_init("Smoothing edges");
    for (gint top = y; top < y + height && error == MORVINTA_OK; top += rows) {
        const GeglRectangle strip = {x, top, width, MIN(rows, y + height - top)};
        error = morvinta_tiles_filter(tiles, input, shadow, &strip, &settings);
        if (show_progress) gimp_progress_update((gdouble)(top + strip.height - y) / height);
    }
    morvinta_tiles_free(tiles);
    g_object_unref(shadow); /* hands the shadow's tiles over to GIMP */
    g_object_unref(input);

    if (error == MORVINTA_OK) {
        /* Back into the drawable through the selection, as one undo step. */
        gimp_drawable_merge_shadow(drawable, TRUE);
        gimp_drawable_update(drawable, x, y, width, height);
    } else {
        gimp_drawable_free_shadow(drawable);
    }
    if (show_progress) gimp_progress_end();
    return error;
}
