/*
 * Filtering a region of a GeglBuffer exactly as the whole picture would be
 * filtered: the GEGL operation runs it on each piece GEGL hands out, the GIMP
 * plug-in on strips of a drawable's selection.
 *
 * The filter's result at a pixel depends on the pixels up to one row or
 * column away for each pass (one for the edge map), and the picture's
 * outermost rows and columns are copied. A region is therefore read with a
 * halo of that many pixels, clamped to the whole picture (never abyss, where
 * the picture's own border would stop being a border), filtered as one
 * picture, and only the region's own pixels are written.
 */
#ifndef MORVINTA_GEGL_REGION_FILTER_H
#define MORVINTA_GEGL_REGION_FILTER_H

#include <babl/babl.h>
#include <gegl.h>
#include <morvinta/morvinta.h>

G_BEGIN_DECLS

/* The pixel format a source is filtered in, and what the filter calls it. */
typedef struct morvinta_gegl_form {
    const Babl *format;       /* R'G'B'A, R'G'B', Y'A or Y', u8 or u16, in the source's colour space */
    morvinta_layout layout;   /* MORVINTA_RGBA, MORVINTA_RGB, MORVINTA_GRAY_ALPHA or MORVINTA_GRAY */
    int bit_depth;            /* 8 or 16 */
    int bytes_per_pixel;
} morvinta_gegl_form;

/* The form that keeps a source's samples as they are: 8-bit sources in u8,
   deeper ones (16-bit, float) in u16; gray stays gray, alpha stays alpha
   (straight, never premultiplied), and the colour space is the source's
   own, so that nothing is converted on the way in or out. A null source
   (nothing connected yet) gives R'G'B'A u8. */
void morvinta_gegl_pick_form(const Babl *source, morvinta_gegl_form *form);

/* Pixels around a region that its result depends on. */
int morvinta_gegl_halo(const morvinta_settings *settings);

/* The region grown by the halo on every side, clamped to the picture. */
GeglRectangle morvinta_gegl_grow(const GeglRectangle *region, int halo, const GeglRectangle *picture);

/* Filters `region` of `input`, whose whole picture covers `picture`, into
   the same place of `output` (which may be `input`), in `form`, on `threads`
   threads (as libmorvinta counts them). Returns 0 or a libmorvinta error
   code; on an error nothing is written. */
int morvinta_gegl_filter_region(GeglBuffer *input, GeglBuffer *output, const GeglRectangle *picture,
                                const GeglRectangle *region, const morvinta_gegl_form *form,
                                const morvinta_settings *settings, int threads);

G_END_DECLS

#endif /* MORVINTA_GEGL_REGION_FILTER_H */
