/* The plug-in's dialog: every setting the library describes, with a preview of the drawable
   filtered as they stand. */
#ifndef MORVINTA_GIMP_DIALOG_H
#define MORVINTA_GIMP_DIALOG_H

#include <libgimp/gimp.h>
#include <morvinta/morvinta.h>

G_BEGIN_DECLS

/* Shows the dialog with `settings` filled in, its preview filtered on
   `pool`'s threads; TRUE when the user chose OK, with `settings` as the
   dialog left them. */
gboolean morvinta_gimp_dialog(gint32 drawable, morvinta_settings *settings, morvinta_pool *pool);

G_END_DECLS

#endif /* MORVINTA_GIMP_DIALOG_H */
