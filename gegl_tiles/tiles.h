/*
 * Filtering regions of a GeglBuffer through libmorvinta, exactly as the
 * whole picture would be filtered: the GEGL operation (../gegl) runs it on
 * each piece GEGL hands out, the GIMP plug-in (../gimp) on strips of a
 * drawable's selection and on its preview. Both build from this folder.
 *
 * Pixels go to the filter in the source's own format where the filter takes
 * it (R'G'B'(A) and Y'(A) in u8, u16 or float), so every sample comes back
 * as it was unless the filter changes it. Other formats (linear light, half,
 * u32, premultiplied alpha, CMYK, Lab, HSV ...) are filtered in R'G'B'(A) or
 * Y'(A) float and only the pixels the filter changed are converted back:
 * every other pixel keeps the source's own bytes, and values outside 0..1
 * are never clipped.
 *
 * A filter stays open for the whole picture, or, for a picture larger than
 * one filter takes, for a window of it that each region is filtered through
 * in parts; a window edge inside the picture is kept further than the
 * filter reads from every pixel written.
 */
#ifndef MORVINTA_GEGL_TILES_H
#define MORVINTA_GEGL_TILES_H

#include <babl/babl.h>
#include <gegl.h>
#include <morvinta/morvinta.h>

G_BEGIN_DECLS

/* How a source's pixels go to the filter. */
typedef struct morvinta_tiles_form {
    const Babl *source;    /* the source's own format: what results are written in */
    const Babl *work;      /* what the filter reads and writes, in the source's colour space */
    gboolean same;         /* work is source: nothing is converted at all */
    morvinta_layout layout; /* MORVINTA_RGBA, MORVINTA_RGB, MORVINTA_GRAY_ALPHA or MORVINTA_GRAY */
    int bit_depth;         /* 8, 16, or 32 for float */
    int sample_type;       /* a morvinta_sample_type */
    int work_bytes, source_bytes; /* per pixel */
} morvinta_tiles_form;

/* The form for a source format; a null source (nothing connected yet) gives
   R'G'B'A u8. */
void morvinta_tiles_pick_form(const Babl *source, morvinta_tiles_form *form);

/* Columns and rows around a region that its result depends on, from
   libmorvinta (morvinta_reach). Returns 0 or a libmorvinta error code. */
int morvinta_tiles_reach(const morvinta_tiles_form *form, const morvinta_settings *settings, int *columns, int *rows);

/* The widest reach any settings have: for a host that keeps its tiles while
   the settings change. */
void morvinta_tiles_widest_reach(const morvinta_tiles_form *form, int *columns, int *rows);

/* The region grown by the reach on every side, cut to the picture. */
GeglRectangle morvinta_tiles_grow(const GeglRectangle *region, int columns, int rows, const GeglRectangle *picture);

/* The most pixels one filter takes (2^28). A test lowers it through the
   environment variable MORVINTA_GEGL_TEST_PIXEL_LIMIT, to see a picture
   filtered in parts without a picture of that size. */
gint64 morvinta_tiles_pixel_limit(void);

typedef struct morvinta_tiles morvinta_tiles;

/* Filters for pictures of `form` covering `picture`, kept open until
   morvinta_tiles_free. `columns` and `rows` are the widest reach the
   settings handed later will have. `window` is the size of the regions the
   host will hand over, or null for any size (the tiles then filter through
   the whole picture where one filter takes it). With a `pool`, a region
   that fills its window is filtered on the pool's threads; otherwise every
   call runs on its calling thread, and calls from several threads at once
   each get a filter of their own. Returns 0 and sets *tiles, or a
   libmorvinta error code. */
int morvinta_tiles_new(morvinta_tiles **tiles, const morvinta_tiles_form *form, const GeglRectangle *picture,
                       int columns, int rows, const GeglRectangle *window, morvinta_pool *pool);

/* Filters `region` of `input` into the same place of `output` (which may be
   `input`), with the settings as they are (the host has run the threshold
   link). Returns 0 or a libmorvinta error code; on an error what was
   written of the region is partial. */
int morvinta_tiles_filter(morvinta_tiles *tiles, GeglBuffer *input, GeglBuffer *output, const GeglRectangle *region,
                          const morvinta_settings *settings);

void morvinta_tiles_free(morvinta_tiles *tiles); /* null does nothing */

G_END_DECLS

#endif /* MORVINTA_GEGL_TILES_H */
