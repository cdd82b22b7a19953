/* The procedure's arguments (see procedure_args.h). */
#include "procedure_args.h"

#include "setting_words.h"

/* What each setting is, in the words of the tool's --help (the settings
   table's descriptions). */
static const char *const setting_words[MORVINTA_SETTING_COUNT] = {MORVINTA_DESCRIPTIONS};

const GimpParamDef *morvinta_gimp_arg_defs(void)
{
    static GimpParamDef defs[MORVINTA_GIMP_ARG_COUNT];
    /* Static storage starts zeroed, so a null first name means the table is still to be built. */
    if (defs[0].name != NULL) return defs;
    defs[0] = (GimpParamDef){GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"};
    defs[1] = (GimpParamDef){GIMP_PDB_IMAGE, "image", "Input image"};
    defs[2] = (GimpParamDef){GIMP_PDB_DRAWABLE, "drawable", "Input drawable"};
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        morvinta_setting_describe(setting, &info);
        /* A script leaves a threshold out by handing -1. */
        const char *unset = setting < 2 ? "; -1: not given" : "";
        /* A maximum of 1 marks an on/off setting. Any other shows its range: 0, 10 and 4 would
           read "(0-10, default 4)". */
        gchar *words = info.maximum == 1
                           ? g_strdup_printf("%s (default %s)", setting_words[setting],
                                             info.default_value ? "TRUE" : "FALSE")
                           : g_strdup_printf("%s%s (%d-%d, default %d)", setting_words[setting], unset,
                                             info.minimum, info.maximum, info.default_value);
        /* Setting 0 lands in slot 3, the offset morvinta_gimp_read_args reads from, so the two
           must change together. */
        defs[3 + setting] = (GimpParamDef){GIMP_PDB_INT32, g_strdup(info.key), words};
    }
    return defs;
}

/* Collects and checks the values in a local array before storing them, so an argument out of range
   leaves `settings` at the defaults, not half filled. `params` must hold MORVINTA_GIMP_ARG_COUNT
   entries, as no count is passed. */
gchar *morvinta_gimp_read_args(const GimpParam *params, morvinta_settings *settings)
{
    int values[MORVINTA_SETTING_COUNT];
    int given[2] = {1, 1};
    morvinta_settings_default(settings, MORVINTA_API_VERSION);
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        morvinta_setting_describe(setting, &info);
        int value = params[3 + setting].data.d_int32;
        /* The default replaces -1 ahead of the range check, and `given` remembers the gap for the
           link. */
        if (setting < 2 && value == -1) {
            given[setting] = 0;
            value = info.default_value;
        }
        /* Nonzero means on: 7 becomes 1. */
        if (info.maximum == 1) value = value != 0;
        if (value < info.minimum || value > info.maximum)
            return g_strdup_printf("%s: %s takes %d to %d%s, not %d", MORVINTA_GIMP_PROCEDURE, info.key,
                                   info.minimum, info.maximum, setting < 2 ? " (or -1, not given)" : "", value);
        values[setting] = value;
    }
    /* Every value was checked against its range above. */
    for (int setting = 0; setting < MORVINTA_SETTING_COUNT; ++setting) {
        morvinta_settings_set(settings, setting, values[setting]);
    }
    /* Comes last because it needs the link switch and both thresholds stored. Arguments 40 and -1
       give flags 1 and 0, so with the link on the second threshold becomes 40. */
    morvinta_settings_link_given(settings, given[0], given[1]);
    return NULL;
}
