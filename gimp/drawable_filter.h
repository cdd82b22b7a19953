/* Filtering a GIMP drawable, or the part of it inside the selection, as one
   undo step. */
#ifndef MORVINTA_GIMP_DRAWABLE_FILTER_H
#define MORVINTA_GIMP_DRAWABLE_FILTER_H

#include <libgimp/gimp.h>
#include <morvinta/morvinta.h>

G_BEGIN_DECLS

/* Filters the drawable where the selection covers it (all of it without a
   selection): each pixel as the tool filters the whole layer, blended with
   the original by the selection's own value where it is partial, on
   `pool`'s threads. Pixels the filter leaves alone keep their samples, in
   every precision. Shows its progress when `show_progress`. Returns 0 or a
   libmorvinta error code; on an error the drawable is left as it was. */
int morvinta_gimp_filter_drawable(gint32 drawable, const morvinta_settings *settings, morvinta_pool *pool,
                                  gboolean show_progress);

G_END_DECLS

#endif /* MORVINTA_GIMP_DRAWABLE_FILTER_H */
