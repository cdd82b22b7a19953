/*
 * The GIMP 2.10 plug-in: the procedure plug-in-morvinta, under Filters >
 * Enhance. Interactive runs show the plug-in's dialog with a preview; runs
 * from scripts (Script-Fu, Python-Fu, gimp -i -b) take the settings as
 * arguments; either way the drawable, or its part inside the selection, is
 * filtered as the morvinta tool filters the whole picture, as one undo step.
 */
#include <libgimp/gimp.h>

#include "dialog.h"
#include "drawable_filter.h"
#include "procedure_args.h"

static const char help_text[] =
    "Smooths hard, stair-stepped edges: finds the pixels that lie on a sharp edge and blends each with its "
    "four direct neighbours; every other pixel stays as it was, and alpha is kept. The method reconstruct "
    "re-draws the stair steps of aliased edges as the lines they stand for instead. The same filter and "
    "settings as the morvinta command-line tool, with the same result on the same picture. It filters the "
    "selection, or the whole layer without one.\n\n"
    "Lower both thresholds when edges stay jagged, raise them when texture or fine print gets blurred; "
    "raise the angle mask to keep straight lines crisp; lower the strength when smoothed edges look "
    "blurred, or add passes when long steps remain. Show edges marks the pixels the thresholds pick.\n\n"
    "From a script, a threshold of -1 counts as not given: with the thresholds linked it takes the other "
    "one's value (as a lone --threshold-a does for the tool), unlinked its default.";

static void query(void)
{
    gimp_install_procedure(MORVINTA_GIMP_PROCEDURE, "Smooth hard, stair-stepped edges", help_text,
                           "The Morvinta developers", "The Morvinta developers (MIT licence)", "2026",
                           "_Smooth Edges (Morvinta)...", "RGB*, GRAY*", GIMP_PLUGIN, MORVINTA_GIMP_ARG_COUNT,
                           0, morvinta_gimp_arg_defs(), NULL);
    gimp_plugin_menu_register(MORVINTA_GIMP_PROCEDURE, "<Image>/Filters/Enhance");
}

/* The settings for this run, from the arguments, the dialog or the last
   run. Returns the status; a message for the user goes to `message`. */
static GimpPDBStatusType settings_for_run(GimpRunMode mode, gint32 drawable, gint n_params, const GimpParam *params,
                                          morvinta_settings *settings, morvinta_pool *pool, gchar **message)
{
    morvinta_settings_default(settings, MORVINTA_API_VERSION);
    if (mode == GIMP_RUN_NONINTERACTIVE) {
        if (n_params != MORVINTA_GIMP_ARG_COUNT) {
            *message = g_strdup_printf("%s takes %d arguments (run-mode, image, drawable, threshold-a, threshold-b, "
                                       "angle-mask, strength, passes, show-edges, link-thresholds), not %d",
                                       MORVINTA_GIMP_PROCEDURE, MORVINTA_GIMP_ARG_COUNT, n_params);
            return GIMP_PDB_CALLING_ERROR;
        }
        *message = morvinta_gimp_read_args(params, settings);
        return *message == NULL ? GIMP_PDB_SUCCESS : GIMP_PDB_CALLING_ERROR;
    }
    /* The values of the last run, when there are any and they still hold. */
    morvinta_settings last;
    if (gimp_get_data_size(MORVINTA_GIMP_PROCEDURE) == (gint)sizeof last && gimp_get_data(MORVINTA_GIMP_PROCEDURE, &last) &&
        morvinta_settings_check(&last) == MORVINTA_OK)
        *settings = last;
    if (mode == GIMP_RUN_INTERACTIVE && !morvinta_gimp_dialog(drawable, settings, pool)) return GIMP_PDB_CANCEL;
    return GIMP_PDB_SUCCESS;
}

static void run(const gchar *name, gint n_params, const GimpParam *params, gint *n_return_vals,
                GimpParam **return_vals)
{
    static GimpParam values[2];
    (void)name;
    gegl_init(NULL, NULL);
    *n_return_vals = 1;
    *return_vals = values;
    values[0].type = GIMP_PDB_STATUS;

    gchar *message = NULL;
    GimpPDBStatusType status = GIMP_PDB_CALLING_ERROR;
    const GimpRunMode mode = n_params > 0 ? (GimpRunMode)params[0].data.d_int32 : GIMP_RUN_NONINTERACTIVE;
    const gint32 drawable = n_params > 2 ? params[2].data.d_drawable : -1;
    morvinta_settings settings;
    morvinta_pool *pool = NULL;
    if (drawable == -1 || !gimp_item_is_valid(drawable) || !gimp_item_is_drawable(drawable)) {
        message = g_strdup_printf("%s: the third argument must be a layer or channel of an open image",
                                  MORVINTA_GIMP_PROCEDURE);
    } else if (gimp_item_is_group(drawable)) {
        /* GIMP merges no filter's result into a group, and would leave the
           call looking done with nothing changed. */
        status = GIMP_PDB_EXECUTION_ERROR;
        message = g_strdup("Smooth Edges filters a layer, not a layer group; choose one of the group's layers, or "
                           "merge the group into one layer first");
    } else if (!gimp_drawable_is_rgb(drawable) && !gimp_drawable_is_gray(drawable)) {
        status = GIMP_PDB_EXECUTION_ERROR;
        message = g_strdup("Smooth Edges filters RGB and grayscale layers; turn an indexed image into RGB first "
                           "(Image > Mode > RGB)");
    } else {
        /* One pool of threads, one per core, for the preview and the run. */
        if (morvinta_pool_new(&pool, 0) != MORVINTA_OK) pool = NULL;
        status = settings_for_run(mode, drawable, n_params, params, &settings, pool, &message);
    }

    if (status == GIMP_PDB_SUCCESS) {
        const int error = morvinta_gimp_filter_drawable(drawable, &settings, pool, mode != GIMP_RUN_NONINTERACTIVE);
        if (error != MORVINTA_OK) {
            status = GIMP_PDB_EXECUTION_ERROR;
            message = g_strdup_printf("Smooth Edges: %s", morvinta_error_string(error));
        } else if (mode != GIMP_RUN_NONINTERACTIVE) {
            gimp_displays_flush();
            if (mode == GIMP_RUN_INTERACTIVE) gimp_set_data(MORVINTA_GIMP_PROCEDURE, &settings, sizeof settings);
        }
    }

    morvinta_pool_free(pool);
    values[0].data.d_status = status;
    if (message != NULL) {
        /* GIMP shows the message, or hands it to the script that called. */
        *n_return_vals = 2;
        values[1].type = GIMP_PDB_STRING;
        values[1].data.d_string = message;
    }
}

const GimpPlugInInfo PLUG_IN_INFO = {NULL, NULL, query, run};

MAIN()
