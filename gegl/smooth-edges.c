/*
 * morvinta:smooth-edges, the filter as a GEGL operation: for the gegl
 * command, GIMP's GEGL Operation tool and any program built on GEGL.
 *
 * Its properties are the tool's settings under the tool's option names,
 * with the ranges and defaults of the settings table. Each piece GEGL asks
 * for is filtered on filters that stay open for the picture, from the input
 * grown by the reach libmorvinta gives (../gegl_tiles), so the result is
 * the whole picture's, byte for byte, whatever the tile size and the number
 * of GEGL's threads; a pixel the filter leaves alone comes back in the
 * source's own format, exactly.
 */
#ifndef MORVINTA_SMOOTH_EDGES_SETTINGS
#define MORVINTA_SMOOTH_EDGES_SETTINGS
/* Every property's label, description, range and default, written by the
   build from the settings table. */
#include "setting_words.h"
#endif

#ifdef GEGL_PROPERTIES

MORVINTA_GEGL_PROPERTIES

#else

#define GEGL_OP_FILTER
#define GEGL_OP_NAME smooth_edges
/* gegl-op.h names a catalogue for an enum's words; none: the method's words
   are the tool's, which are not translated, and a null one leaves them so. */
#define GETTEXT_PACKAGE NULL
#define GEGL_OP_C_SOURCE smooth-edges.c

#include <gegl-op.h>
#include <pthread.h>

#include "tiles.h"

/* What an instance keeps beside its properties: which thresholds the host
   set since it was made, the threshold link, the pixel format chosen for
   the current source and the filters open for the current picture. */
typedef struct {
    gboolean constructed;
    gboolean given_a, given_b;   /* set by the host since construction */
    morvinta_link *link;
    morvinta_tiles_form form;    /* written in prepare, before any processing */
    struct OpenTiles *open;      /* for the current picture and form, or null */
} SmoothEdgesState;

/* Every instance's state is read and written under this one lock, which
   keeps GEGL's threads to one answer. A POSIX lock, made before any thread
   starts: ThreadSanitizer sees it, where it sees neither GLib's locks nor
   the hand-over of GEGL's work to its threads. */
static pthread_mutex_t state_lock = PTHREAD_MUTEX_INITIALIZER;

/* Filters open for one picture and form, freed when neither the state nor a
   call filtering on them holds them any more (the lock counts). */
typedef struct OpenTiles {
    morvinta_tiles *tiles;
    GeglRectangle picture;
    const Babl *source;
    gint holders;
} OpenTiles;

static void let_go(OpenTiles *open)
{
    if (open != NULL && --open->holders == 0) {
        morvinta_tiles_free(open->tiles);
        g_free(open);
    }
}

static GQuark smooth_edges_state_quark(void)
{
    return g_quark_from_static_string("morvinta-smooth-edges-state");
}

static void free_state(gpointer data)
{
    SmoothEdgesState *state = data;
    pthread_mutex_lock(&state_lock);
    let_go(state->open);
    morvinta_link_free(state->link);
    g_free(state);
    pthread_mutex_unlock(&state_lock);
}

/* The instance's state, with state_lock held; made while GEGL constructs
   the operation. */
static SmoothEdgesState *smooth_edges_state(GObject *object)
{
    SmoothEdgesState *state = g_object_get_qdata(object, smooth_edges_state_quark());
    if (state == NULL) {
        state = g_new0(SmoothEdgesState, 1);
        morvinta_tiles_pick_form(NULL, &state->form);
        g_object_set_qdata_full(object, smooth_edges_state_quark(), state, free_state);
    }
    return state;
}

static void (*chant_set_property)(GObject *, guint, const GValue *, GParamSpec *);
static void (*parent_constructed)(GObject *);

/* Notes which threshold a host set, after construction (GEGL sets every
   property to its default while it constructs). */
static void set_property_noting_thresholds(GObject *object, guint id, const GValue *value, GParamSpec *pspec)
{
    pthread_mutex_lock(&state_lock);
    SmoothEdgesState *state = smooth_edges_state(object);
    if (state->constructed) {
        if (id == PROP_threshold_a) state->given_a = TRUE;
        if (id == PROP_threshold_b) state->given_b = TRUE;
    }
    chant_set_property(object, id, value, pspec);
    pthread_mutex_unlock(&state_lock);
}

static void constructed(GObject *object)
{
    if (parent_constructed != NULL) parent_constructed(object);
    pthread_mutex_lock(&state_lock);
    smooth_edges_state(object)->constructed = TRUE;
    pthread_mutex_unlock(&state_lock);
}

static void prepare(GeglOperation *operation)
{
    morvinta_tiles_form form;
    morvinta_tiles_pick_form(gegl_operation_get_source_format(operation, "input"), &form);
    pthread_mutex_lock(&state_lock);
    smooth_edges_state(G_OBJECT(operation))->form = form;
    pthread_mutex_unlock(&state_lock);
    gegl_operation_set_format(operation, "input", form.source);
    gegl_operation_set_format(operation, "output", form.source);
}

/* The settings the filter runs with, through libmorvinta's threshold link.
   The values handed are the properties, a threshold the host never set
   taking the other's value while linked, as a lone threshold does on the
   tool's command line. */
static int settings_to_run(GeglOperation *operation, morvinta_settings *used)
{
    GeglProperties *o = GEGL_PROPERTIES(operation);
    morvinta_settings handed;
    morvinta_settings_default(&handed, MORVINTA_API_VERSION);
    /* Read under the lock the properties are written under. */
    pthread_mutex_lock(&state_lock);
    SmoothEdgesState *state = smooth_edges_state(G_OBJECT(operation));
    handed.threshold_a = o->threshold_a;
    handed.threshold_b = o->threshold_b;
    handed.angle_mask = o->angle_mask;
    handed.strength = o->strength;
    handed.passes = o->passes;
    handed.show_edges = o->show_edges ? 1 : 0;
    handed.link_thresholds = o->link_thresholds ? 1 : 0;
    handed.method = o->method;
    handed.edge_threshold = o->edge_threshold;
    handed.reach = o->reach;
    handed.detail = o->detail;
    *used = handed;
    morvinta_settings_link_given(&handed, state->given_a, state->given_b);
    int error = state->link == NULL ? morvinta_link_new(&state->link) : MORVINTA_OK;
    if (error == MORVINTA_OK) error = morvinta_link_next(state->link, &handed, used);
    pthread_mutex_unlock(&state_lock);
    used->link_thresholds = 0;
    return error;
}

/* Both ways the same: a pixel's result reads, and a changed pixel reaches,
   as far as libmorvinta says, never past the picture. */
static GeglRectangle grown_within_input(GeglOperation *operation, const GeglRectangle *rect)
{
    const GeglRectangle *picture = gegl_operation_source_get_bounding_box(operation, "input");
    if (picture == NULL) return *rect;
    const GeglProperties *o = GEGL_PROPERTIES(operation);
    morvinta_settings settings;
    morvinta_settings_default(&settings, MORVINTA_API_VERSION);
    settings.passes = o->passes;
    settings.show_edges = o->show_edges ? 1 : 0;
    settings.method = o->method;
    settings.reach = o->reach;
    settings.detail = o->detail;
    pthread_mutex_lock(&state_lock);
    const morvinta_tiles_form form = smooth_edges_state(G_OBJECT(operation))->form;
    pthread_mutex_unlock(&state_lock);
    int columns = 0, rows = 0;
    if (morvinta_tiles_reach(&form, &settings, &columns, &rows) != MORVINTA_OK) return *picture;
    return morvinta_tiles_grow(rect, columns, rows, picture);
}

static GeglRectangle get_required_for_output(GeglOperation *operation, const gchar *pad,
                                             const GeglRectangle *roi)
{
    (void)pad;
    return grown_within_input(operation, roi);
}

static GeglRectangle get_invalidated_by_change(GeglOperation *operation, const gchar *pad,
                                               const GeglRectangle *input_roi)
{
    (void)pad;
    return grown_within_input(operation, input_roi);
}

/* The filters open for this picture and form, made on first use; the
   caller lets them go when done. */
static OpenTiles *take_tiles(GeglOperation *operation, const GeglRectangle *picture, int *error)
{
    pthread_mutex_lock(&state_lock);
    SmoothEdgesState *state = smooth_edges_state(G_OBJECT(operation));
    *error = MORVINTA_OK;
    OpenTiles *open = state->open;
    if (open != NULL && (!gegl_rectangle_equal(&open->picture, picture) || open->source != state->form.source)) {
        let_go(open);
        open = state->open = NULL;
    }
    if (open == NULL) {
        int columns, rows;
        morvinta_tiles_widest_reach(&state->form, &columns, &rows);
        open = g_new0(OpenTiles, 1);
        *error = morvinta_tiles_new(&open->tiles, &state->form, picture, columns, rows, NULL, NULL);
        if (*error != MORVINTA_OK) {
            g_free(open);
            open = NULL;
        } else {
            open->picture = *picture;
            open->source = state->form.source;
            open->holders = 1;
            state->open = open;
        }
    }
    if (open != NULL) ++open->holders;
    pthread_mutex_unlock(&state_lock);
    return open;
}

static void give_tiles(OpenTiles *open)
{
    pthread_mutex_lock(&state_lock);
    let_go(open);
    pthread_mutex_unlock(&state_lock);
}

static gboolean process(GeglOperation *operation, GeglBuffer *input, GeglBuffer *output,
                        const GeglRectangle *result, gint level)
{
    (void)level;
    const GeglRectangle *picture = gegl_operation_source_get_bounding_box(operation, "input");
    if (picture == NULL) return FALSE;
    if (gegl_rectangle_is_empty(picture)) return TRUE; /* nothing to filter */
    morvinta_settings settings;
    int error = settings_to_run(operation, &settings);
    if (error == MORVINTA_OK) {
        OpenTiles *open = take_tiles(operation, picture, &error);
        if (open != NULL) {
            error = morvinta_tiles_filter(open->tiles, input, output, result, &settings);
            give_tiles(open);
        }
    }
    if (error != MORVINTA_OK) {
        g_warning("morvinta:smooth-edges: %s", morvinta_error_string(error));
        return FALSE;
    }
    return TRUE;
}

static void gegl_op_class_init(GeglOpClass *klass)
{
    GObjectClass *object_class = G_OBJECT_CLASS(klass);
    GeglOperationClass *operation_class = GEGL_OPERATION_CLASS(klass);
    GeglOperationFilterClass *filter_class = GEGL_OPERATION_FILTER_CLASS(klass);

    chant_set_property = object_class->set_property;
    object_class->set_property = set_property_noting_thresholds;
    parent_constructed = object_class->constructed;
    object_class->constructed = constructed;

    operation_class->prepare = prepare;
    operation_class->get_required_for_output = get_required_for_output;
    operation_class->get_invalidated_by_change = get_invalidated_by_change;
    /* Pieces on GEGL's threads, each reading its halo from the input: the
       output must never be the input. */
    operation_class->threaded = TRUE;
    operation_class->want_in_place = FALSE;
    filter_class->process = process;

    gegl_operation_class_set_keys(
        operation_class,
        "name", "morvinta:smooth-edges",
        "title", "Smooth Edges (Morvinta)",
        "categories", "enhance",
        "description",
        "Smooths hard, stair-stepped edges: finds the pixels on a sharp edge and blends each with its "
        "four direct neighbours, leaving every other pixel as it was; or, with the method reconstruct, "
        "re-draws the stair steps of aliased edges as the lines they stand for. The same filter and "
        "settings as the morvinta tool, with the same result; alpha passes through unchanged.",
        NULL);
}

#endif
