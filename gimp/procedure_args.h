/* The procedure's arguments: their descriptions for GIMP's procedure
   database and their reading into the filter's settings. */
#ifndef MORVINTA_GIMP_PROCEDURE_ARGS_H
#define MORVINTA_GIMP_PROCEDURE_ARGS_H

#include <libgimp/gimp.h>
#include <morvinta/morvinta.h>

G_BEGIN_DECLS

#define MORVINTA_GIMP_PROCEDURE "plug-in-morvinta"

/* run-mode, image, drawable, then the settings in the library's order. */
enum { MORVINTA_GIMP_ARG_COUNT = 3 + MORVINTA_SETTING_COUNT };

/* The argument list to register, with each setting's range and default;
   allocated once, kept for the life of the plug-in. */
const GimpParamDef *morvinta_gimp_arg_defs(void);

/* The settings from the arguments after the drawable. A threshold
   given as -1 counts as not given, as a threshold left off the tool's
   command line: with the link on it takes the other one's value, with the
   link off its default. Returns NULL and fills `settings`, or a message that
   names the argument at fault (to g_free). */
gchar *morvinta_gimp_read_args(const GimpParam *params, morvinta_settings *settings);

G_END_DECLS

#endif /* MORVINTA_GIMP_PROCEDURE_ARGS_H */
