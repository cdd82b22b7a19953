/* Filtering regions of a GeglBuffer through filters that stay open (see
   tiles.h). */
#include "tiles.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/* Pixels of one part at most, however large the region: the buffers of a
   call stay bounded, at the cost of reading the reach once more per part. */
enum { PART_PIXELS = 1 << 22 };

struct morvinta_tiles {
    morvinta_tiles_form form;
    GeglRectangle picture;
    GeglRectangle window;    /* its size: the filters' format; x and y unused */
    morvinta_format format;  /* of the window */
    pthread_mutex_t lock; /* POSIX's, which ThreadSanitizer sees, where GLib's futex is not */
    morvinta_filter *model;  /* never filters: the filters are its clones */
    GPtrArray *idle;         /* filters no call holds */
};

gint64 morvinta_tiles_pixel_limit(void)
{
    const char *lowered = g_getenv("MORVINTA_GEGL_TEST_PIXEL_LIMIT");
    const gint64 limit = (gint64)1 << 28;
    if (lowered != NULL) {
        const gint64 value = g_ascii_strtoll(lowered, NULL, 10);
        if (value > 0 && value < limit) return value;
    }
    return limit;
}

static morvinta_format format_of(const morvinta_tiles_form *form, int width, int height)
{
    morvinta_format format;
    morvinta_format_default(&format, MORVINTA_API_VERSION);
    format.layout = form->layout;
    format.bit_depth = form->bit_depth;
    format.sample_type = form->sample_type;
    format.width = width;
    format.height = height;
    return format;
}

int morvinta_tiles_reach(const morvinta_tiles_form *form, const morvinta_settings *settings, int *columns, int *rows)
{
    const morvinta_format format = format_of(form, 1, 1);
    return morvinta_reach(&format, settings, columns, rows);
}

void morvinta_tiles_widest_reach(const morvinta_tiles_form *form, int *columns, int *rows)
{
    *columns = *rows = 0;
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    morvinta_setting_info info;
    memset(&info, 0, sizeof info);
    info.version = MORVINTA_API_VERSION;
    /* The most passes, the preview, and the reconstruction's longest reach. */
    for (int run = 0; run <= 2; ++run) {
        settings.show_edges = run == 1;
        if (morvinta_setting_describe(MORVINTA_SETTING_PASSES, &info) == MORVINTA_OK) settings.passes = info.maximum;
        if (run == 2) {
            settings.method = 1;
            if (morvinta_setting_describe(MORVINTA_SETTING_REACH, &info) == MORVINTA_OK) settings.reach = info.maximum;
        }
        int c = 0, r = 0;
        if (morvinta_tiles_reach(form, &settings, &c, &r) == MORVINTA_OK) {
            *columns = MAX(*columns, c);
            *rows = MAX(*rows, r);
        }
    }
}

GeglRectangle morvinta_tiles_grow(const GeglRectangle *region, int columns, int rows, const GeglRectangle *picture)
{
    GeglRectangle grown = {region->x - columns, region->y - rows, region->width + 2 * columns,
                           region->height + 2 * rows};
    GeglRectangle cut;
    if (!gegl_rectangle_intersect(&cut, &grown, picture)) return (GeglRectangle){0, 0, 0, 0};
    return cut;
}

/* One side of the window: the whole picture when it fits, else as long as
   asked and no longer than the picture. */
static int window_side(int picture, int wanted) { return MAX(1, MIN(picture, wanted)); }

/* The window's size: `wanted` (the regions' size grown by the reach), else
   the whole picture; no more pixels than one filter takes, in full rows of
   the picture where enough of them fit, else in squares. */
static GeglRectangle choose_window(const GeglRectangle *picture, int columns, int rows, const GeglRectangle *wanted)
{
    GeglRectangle window = {0, 0, picture->width, picture->height};
    if (wanted != NULL) {
        window.width = window_side(picture->width, wanted->width + 2 * columns);
        window.height = window_side(picture->height, wanted->height + 2 * rows);
    }
    const gint64 limit = morvinta_tiles_pixel_limit();
    if ((gint64)window.width * window.height <= limit) return window;
    if (limit / window.width >= 4 * rows + 16) {
        window.height = (int)(limit / window.width);
    } else {
        int side = 1;
        while ((gint64)(side + 1) * (side + 1) <= limit) ++side;
        window.width = MIN(window.width, side);
        window.height = window_side(window.height, (int)(limit / window.width));
    }
    return window;
}

int morvinta_tiles_new(morvinta_tiles **tiles, const morvinta_tiles_form *form, const GeglRectangle *picture,
                       int columns, int rows, const GeglRectangle *window, morvinta_pool *pool)
{
    morvinta_tiles *made = g_new0(morvinta_tiles, 1);
    made->form = *form;
    made->picture = *picture;
    made->window = choose_window(picture, columns, rows, window);
    made->format = format_of(form, made->window.width, made->window.height);
    morvinta_filter_options options;
    morvinta_filter_options_default(&options, MORVINTA_API_VERSION);
    options.threads = 1;
    options.pool = pool;
    const int error = morvinta_filter_new(&made->model, &made->format, &options);
    if (error != MORVINTA_OK) {
        g_free(made);
        return error;
    }
    pthread_mutex_init(&made->lock, NULL);
    made->idle = g_ptr_array_new();
    *tiles = made;
    return MORVINTA_OK;
}

void morvinta_tiles_free(morvinta_tiles *tiles)
{
    if (tiles == NULL) return;
    for (guint i = 0; i < tiles->idle->len; ++i) morvinta_filter_free(g_ptr_array_index(tiles->idle, i));
    g_ptr_array_free(tiles->idle, TRUE);
    morvinta_filter_free(tiles->model);
    pthread_mutex_destroy(&tiles->lock);
    g_free(tiles);
}

static morvinta_filter *take_filter(morvinta_tiles *tiles)
{
    morvinta_filter *filter = NULL;
    pthread_mutex_lock(&tiles->lock);
    if (tiles->idle->len > 0) {
        filter = g_ptr_array_steal_index_fast(tiles->idle, tiles->idle->len - 1);
    } else if (morvinta_filter_clone(&filter, tiles->model) != MORVINTA_OK) {
        filter = NULL;
    }
    pthread_mutex_unlock(&tiles->lock);
    return filter;
}

static void give_back(morvinta_tiles *tiles, morvinta_filter *filter)
{
    pthread_mutex_lock(&tiles->lock);
    g_ptr_array_add(tiles->idle, filter);
    pthread_mutex_unlock(&tiles->lock);
}

/* Where a window lies for one part of a region: its left or top edge, as
   far before the part as the reach, moved within the picture. An edge left
   inside the picture is then at least the reach away from the part. */
static int window_start(int part, int reach, int window, int picture)
{
    return CLAMP(part - reach, 0, picture - window);
}

/* The filtered part in the work format back into the source's: pixels the
   filter left as they were keep the source's own bytes, the others are
   converted. `native` holds the part's source pixels and receives the
   result. */
static gboolean put_back(const morvinta_tiles_form *form, guchar *native, const guchar *filtered,
                         gsize filtered_stride, const guchar *before, gsize before_stride, int width, int height)
{
    const gsize bytes = (gsize)form->work_bytes;
    guchar *changed = g_try_malloc((gsize)width * bytes);
    guchar *converted = g_try_malloc((gsize)width * (gsize)form->source_bytes);
    int *columns = g_try_malloc(sizeof(int) * (gsize)width);
    if (changed == NULL || converted == NULL || columns == NULL) {
        g_free(changed), g_free(converted), g_free(columns);
        return FALSE;
    }
    const Babl *fish = babl_fish(form->work, form->source);
    for (int y = 0; y < height; ++y) {
        const guchar *after = filtered + (gsize)y * filtered_stride;
        const guchar *was = before + (gsize)y * before_stride;
        int count = 0;
        for (int x = 0; x < width; ++x) {
            if (memcmp(after + (gsize)x * bytes, was + (gsize)x * bytes, bytes) == 0) continue;
            memcpy(changed + (gsize)count * bytes, after + (gsize)x * bytes, bytes);
            columns[count++] = x;
        }
        if (count == 0) continue;
        babl_process(fish, changed, converted, count);
        guchar *row = native + (gsize)y * (gsize)width * (gsize)form->source_bytes;
        for (int i = 0; i < count; ++i)
            memcpy(row + (gsize)columns[i] * (gsize)form->source_bytes,
                   converted + (gsize)i * (gsize)form->source_bytes, (gsize)form->source_bytes);
    }
    g_free(changed), g_free(converted), g_free(columns);
    return TRUE;
}

/* One part of a region, no larger than the window allows. */
static int filter_part(morvinta_tiles *tiles, morvinta_filter *filter, GeglBuffer *input, GeglBuffer *output,
                       const GeglRectangle *part, const morvinta_settings *settings, int columns, int rows)
{
    const morvinta_tiles_form *form = &tiles->form;
    const GeglRectangle *picture = &tiles->picture;
    /* The window, in picture coordinates from the picture's corner. */
    const int wx = window_start(part->x - picture->x, columns, tiles->window.width, picture->width);
    const int wy = window_start(part->y - picture->y, rows, tiles->window.height, picture->height);
    const morvinta_region region = {part->x - picture->x - wx, part->y - picture->y - wy, part->width, part->height};
    morvinta_region read;
    int error = morvinta_region_input(&tiles->format, settings, &region, &read);
    if (error != MORVINTA_OK) return error;
    const gboolean whole = read.width == tiles->format.width && read.height == tiles->format.height;

    const GeglRectangle read_rect = {picture->x + wx + read.x, picture->y + wy + read.y, read.width, read.height};
    const gsize bytes = (gsize)form->work_bytes;
    const gsize in_stride = (gsize)read.width * bytes;
    /* A window the region fills is filtered whole, on the pool's threads;
       otherwise just the region, from what it reads. */
    const gsize out_stride = whole ? in_stride : (gsize)part->width * bytes;
    guchar *in = g_try_malloc(in_stride * (gsize)read.height);
    guchar *out = g_try_malloc(out_stride * (gsize)(whole ? read.height : part->height));
    if (in == NULL || out == NULL) {
        g_free(in), g_free(out);
        return MORVINTA_ERROR_NO_MEMORY;
    }
    gegl_buffer_get(input, &read_rect, 1.0, form->work, in, (gint)in_stride, GEGL_ABYSS_NONE);
    const unsigned char *in_planes[MORVINTA_MAX_PLANES] = {in, NULL, NULL, NULL};
    unsigned char *out_planes[MORVINTA_MAX_PLANES] = {out, NULL, NULL, NULL};
    const ptrdiff_t in_strides[MORVINTA_MAX_PLANES] = {(ptrdiff_t)in_stride, 0, 0, 0};
    const ptrdiff_t out_strides[MORVINTA_MAX_PLANES] = {(ptrdiff_t)out_stride, 0, 0, 0};
    error = whole ? morvinta_filter_process(filter, settings, in_planes, in_strides, out_planes, out_strides)
                  : morvinta_filter_process_region(filter, settings, &region, in_planes, in_strides, out_planes,
                                                   out_strides);
    if (error == MORVINTA_OK) {
        /* The part's own pixels, after and before. */
        const gsize from_left = (gsize)(region.x - read.x) * bytes;
        const gsize from_top = (gsize)(region.y - read.y);
        const guchar *after = whole ? out + from_top * out_stride + from_left : out;
        const guchar *before = in + from_top * in_stride + from_left;
        if (form->same) {
            gegl_buffer_set(output, part, 0, form->work, after, (gint)out_stride);
        } else {
            const gsize native_stride = (gsize)part->width * (gsize)form->source_bytes;
            guchar *native = g_try_malloc(native_stride * (gsize)part->height);
            if (native == NULL) {
                error = MORVINTA_ERROR_NO_MEMORY;
            } else {
                gegl_buffer_get(input, part, 1.0, form->source, native, (gint)native_stride, GEGL_ABYSS_NONE);
                if (put_back(form, native, after, out_stride, before, in_stride, part->width, part->height))
                    gegl_buffer_set(output, part, 0, form->source, native, (gint)native_stride);
                else
                    error = MORVINTA_ERROR_NO_MEMORY;
                g_free(native);
            }
        }
    }
    g_free(in), g_free(out);
    return error;
}

/* How far apart the parts of a region begin along one side: the whole
   picture when the window spans it, else the window less the reach on both
   sides. */
static int part_step(int window, int picture, int reach) { return window == picture ? picture : window - 2 * reach; }

int morvinta_tiles_filter(morvinta_tiles *tiles, GeglBuffer *input, GeglBuffer *output, const GeglRectangle *region,
                          const morvinta_settings *handed)
{
    GeglRectangle own;
    if (!gegl_rectangle_intersect(&own, region, &tiles->picture)) return MORVINTA_OK;
    morvinta_settings settings = *handed;
    settings.link_thresholds = 0; /* the host has run the link */
    int columns = 0, rows = 0;
    int error = morvinta_reach(&tiles->format, &settings, &columns, &rows);
    if (error != MORVINTA_OK) return error;
    const int step_x = part_step(tiles->window.width, tiles->picture.width, columns);
    int step_y = part_step(tiles->window.height, tiles->picture.height, rows);
    if (step_x < 1 || step_y < 1) return MORVINTA_ERROR_TOO_LARGE;
    const int region_width = MIN(step_x, own.width);
    if ((gint64)region_width * MIN(step_y, own.height) > PART_PIXELS) step_y = MAX(1, PART_PIXELS / region_width);
    morvinta_filter *filter = take_filter(tiles);
    if (filter == NULL) return MORVINTA_ERROR_NO_MEMORY;
    for (int top = own.y; top < own.y + own.height && error == MORVINTA_OK; top += step_y)
        for (int left = own.x; left < own.x + own.width && error == MORVINTA_OK; left += step_x) {
            const GeglRectangle part = {left, top, MIN(step_x, own.x + own.width - left),
                                        MIN(step_y, own.y + own.height - top)};
            error = filter_part(tiles, filter, input, output, &part, &settings, columns, rows);
        }
    give_back(tiles, filter);
    return error;
}
