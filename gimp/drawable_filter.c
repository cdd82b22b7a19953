/* Filtering a GIMP drawable, or the part of it inside the selection, as one
   undo step (see drawable_filter.h). */
#include "drawable_filter.h"

#include "region_filter.h"

/* Pixels a strip holds: a bounded buffer per strip, however large the
   layer; each strip is filtered on every core. */
enum { STRIP_PIXELS = 1 << 20 };

int morvinta_gimp_filter_drawable(gint32 drawable, const morvinta_settings *settings, gboolean show_progress)
{
    gint x, y, width, height;
    if (!gimp_drawable_mask_intersect(drawable, &x, &y, &width, &height)) return MORVINTA_OK;

    GeglBuffer *input = gimp_drawable_get_buffer(drawable);
    GeglBuffer *shadow = gimp_drawable_get_shadow_buffer(drawable);
    const GeglRectangle picture = *gegl_buffer_get_extent(input);
    morvinta_gegl_form form;
    morvinta_gegl_pick_form(gimp_drawable_get_format(drawable), &form);

    /* The selection's bounds, strip by strip: each strip's result is the
       whole layer's, since it reads its halo from the layer around it. */
    const gint rows = MAX(1, STRIP_PIXELS / MAX(width, 1));
    if (show_progress) gimp_progress_init("Smoothing edges");
    int error = MORVINTA_OK;
    for (gint top = y; top < y + height && error == MORVINTA_OK; top += rows) {
        const GeglRectangle strip = {x, top, width, MIN(rows, y + height - top)};
        error = morvinta_gegl_filter_region(input, shadow, &picture, &strip, &form, settings, 0);
        if (show_progress) gimp_progress_update((gdouble)(top + strip.height - y) / height);
    }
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
