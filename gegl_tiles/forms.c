/* Which format a source's pixels go to the filter in (see tiles.h). */
#include "tiles.h"


/* The format the filter takes as it is, of this sample type, in `space`. */
static const Babl *encoding_of(gboolean gray, gboolean alpha, const char *type, const Babl *space)
{
    char name[32];
    g_snprintf(name, sizeof name, "%s %s", gray ? (alpha ? "Y'A" : "Y'") : (alpha ? "R'G'B'A" : "R'G'B'"), type);
    return babl_format_with_space(name, space);
}

void morvinta_tiles_pick_form(const Babl *source, morvinta_tiles_form *form)
{
    gboolean gray = FALSE, alpha = TRUE;
    const Babl *space = NULL;
    const char *type = "u8";
    if (source != NULL) {
        gray = (babl_get_model_flags(babl_format_get_model(source)) & BABL_MODEL_FLAG_GRAY) != 0;
        alpha = babl_format_has_alpha(source);
        space = babl_format_get_space(source);
        /* A CMYK source's space is a CMYK profile: its RGB is sRGB's. */
        if (space != NULL && babl_space_is_cmyk(space)) space = NULL;
        const Babl *sample = babl_format_get_type(source, 0);
        type = sample == babl_type("u8") ? "u8" : sample == babl_type("u16") ? "u16" : "float";
    }
    const Babl *as_is = encoding_of(gray, alpha, type, space);
    form->same = source == NULL || as_is == source;
    form->work = form->same ? as_is : encoding_of(gray, alpha, "float", space);
    form->source = source != NULL ? source : form->work;
    form->layout = gray ? (alpha ? MORVINTA_GRAY_ALPHA : MORVINTA_GRAY) : (alpha ? MORVINTA_RGBA : MORVINTA_RGB);
    const Babl *work_type = babl_format_get_type(form->work, 0);
    form->bit_depth = work_type == babl_type("u8") ? 8 : work_type == babl_type("u16") ? 16 : 32;
    form->sample_type = form->bit_depth == 32 ? MORVINTA_SAMPLE_FLOAT : MORVINTA_SAMPLE_INTEGER;
    form->work_bytes = babl_format_get_bytes_per_pixel(form->work);
    form->source_bytes = babl_format_get_bytes_per_pixel(form->source);
}
