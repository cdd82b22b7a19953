/*
 * morvinta:smooth-edges, the filter as a GEGL operation: for the gegl
 * command, GIMP's GEGL Operation tool and any program built on GEGL.
 *
 * Its properties are the tool's settings under the tool's option names,
 * with the ranges and defaults of the settings table. Each piece GEGL asks
 * for is filtered from the input grown by the halo the settings need
 * (region_filter.h), so the result is the whole picture's, byte for byte,
 * whatever the tile size and the number of GEGL's threads.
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
#define GEGL_OP_C_SOURCE smooth-edges.c

#include <gegl-op.h>

#include "region_filter.h"

/* What an instance keeps beside its properties: which thresholds the host
   set since it was made, the thresholds the filter runs with after the
   link, and the pixel format chosen for the current source. The link is
   worked out when pixels are first asked for after a change, once the host
   has set everything it meant to (GEGL may prepare the operation between
   two properties a host sets); the lock keeps GEGL's threads to one answer. */
typedef struct {
    GMutex lock;
    gboolean constructed;
    gboolean given_a, given_b;   /* set by the host since construction */
    gboolean linked_once;        /* the link has been worked out once */
    gint set_a, set_b;           /* the thresholds as the host had set them then */
    gint run_a, run_b;           /* the thresholds the filter runs with */
    morvinta_gegl_form form;     /* written in prepare, before any processing */
} SmoothEdgesState;

static GQuark smooth_edges_state_quark(void)
{
    return g_quark_from_static_string("morvinta-smooth-edges-state");
}

static void free_state(gpointer data)
{
    SmoothEdgesState *state = data;
    g_mutex_clear(&state->lock);
    g_free(state);
}

/* Made while GEGL constructs the operation, on the thread that does. */
static SmoothEdgesState *smooth_edges_state(GObject *object)
{
    SmoothEdgesState *state = g_object_get_qdata(object, smooth_edges_state_quark());
    if (state == NULL) {
        state = g_new0(SmoothEdgesState, 1);
        g_mutex_init(&state->lock);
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
    SmoothEdgesState *state = smooth_edges_state(object);
    g_mutex_lock(&state->lock);
    if (state->constructed) {
        if (id == PROP_threshold_a) state->given_a = TRUE;
        if (id == PROP_threshold_b) state->given_b = TRUE;
    }
    chant_set_property(object, id, value, pspec);
    g_mutex_unlock(&state->lock);
}

static void constructed(GObject *object)
{
    if (parent_constructed != NULL) parent_constructed(object);
    smooth_edges_state(object)->constructed = TRUE;
}

/* The thresholds the filter runs with. The first time, as on the tool's
   command line: a threshold set alone carries the other, both set keep
   their values. After that, as a host's sliders: a threshold whose value
   changed alone since the last time carries the other, so that a host that
   hands over every property at each change links too. The
   property keeps the value the host set; only the filter follows the link. */
static void work_out_link(GeglProperties *o, SmoothEdgesState *state)
{
    if (!o->link_thresholds) {
        state->run_a = o->threshold_a;
        state->run_b = o->threshold_b;
    } else if (!state->linked_once) {
        morvinta_settings settings;
        morvinta_settings_default(&settings, MORVINTA_API_VERSION);
        settings.threshold_a = o->threshold_a;
        settings.threshold_b = o->threshold_b;
        morvinta_settings_link_given(&settings, state->given_a, state->given_b);
        state->run_a = settings.threshold_a;
        state->run_b = settings.threshold_b;
    } else {
        const gboolean changed_a = o->threshold_a != state->set_a;
        const gboolean changed_b = o->threshold_b != state->set_b;
        if (changed_a && changed_b) {
            state->run_a = o->threshold_a;
            state->run_b = o->threshold_b;
        } else if (changed_a) {
            state->run_a = state->run_b = o->threshold_a;
        } else if (changed_b) {
            state->run_a = state->run_b = o->threshold_b;
        }
    }
    state->linked_once = TRUE;
    state->set_a = o->threshold_a;
    state->set_b = o->threshold_b;
}

static void prepare(GeglOperation *operation)
{
    SmoothEdgesState *state = smooth_edges_state(G_OBJECT(operation));
    morvinta_gegl_pick_form(gegl_operation_get_source_format(operation, "input"), &state->form);
    gegl_operation_set_format(operation, "input", state->form.format);
    gegl_operation_set_format(operation, "output", state->form.format);
}

static morvinta_settings settings_to_run(GeglOperation *operation)
{
    GeglProperties *o = GEGL_PROPERTIES(operation);
    SmoothEdgesState *state = smooth_edges_state(G_OBJECT(operation));
    g_mutex_lock(&state->lock);
    work_out_link(o, state);
    const morvinta_settings settings = {MORVINTA_API_VERSION, state->run_a, state->run_b, o->angle_mask, o->strength,
                                        o->passes, o->show_edges ? 1 : 0, o->link_thresholds ? 1 : 0,
                                        o->method, o->edge_threshold, o->reach};
    g_mutex_unlock(&state->lock);
    return settings;
}

static int halo_of(GeglOperation *operation)
{
    const GeglProperties *o = GEGL_PROPERTIES(operation);
    const morvinta_settings settings = {MORVINTA_API_VERSION, 0, 0, 0, 0, o->passes, o->show_edges ? 1 : 0, 0,
                                        o->method, o->edge_threshold, o->reach};
    return morvinta_gegl_halo(&settings);
}

/* Both ways the same: a pixel's result reads, and a changed pixel reaches,
   up to a halo away, never past the picture. */
static GeglRectangle grown_within_input(GeglOperation *operation, const GeglRectangle *rect)
{
    const GeglRectangle *picture = gegl_operation_source_get_bounding_box(operation, "input");
    if (picture == NULL) return *rect;
    return morvinta_gegl_grow(rect, halo_of(operation), picture);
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

static gboolean process(GeglOperation *operation, GeglBuffer *input, GeglBuffer *output,
                        const GeglRectangle *result, gint level)
{
    (void)level;
    const GeglRectangle *picture = gegl_operation_source_get_bounding_box(operation, "input");
    if (picture == NULL) return FALSE;
    const morvinta_settings settings = settings_to_run(operation);
    const SmoothEdgesState *state = smooth_edges_state(G_OBJECT(operation));
    const int error = morvinta_gegl_filter_region(input, output, picture, result, &state->form, &settings, 1);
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
        "four direct neighbours, leaving every other pixel as it was. The same filter and settings as the "
        "morvinta tool, with the same result; alpha passes through unchanged.",
        NULL);
}

#endif
