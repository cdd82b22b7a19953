/* The plug-in's dialog (see dialog.h): the library's presets, five sliders
   and two check boxes in the order and words of the GEGL operation's
   properties, and GIMP's drawable preview, filtered exactly as the layer
   will be. While the thresholds are linked, moving either slider moves the
   other, as in the Windows module; choosing a preset sets both, each to the
   preset's own value. The preset list shows the preset the sliders stand at,
   or nothing once they hold values of the user's own. */
#include "dialog.h"

#include <libgimp/gimpui.h>

#include "preset_choice.h"
#include "procedure_args.h"
#include "setting_words.h"
#include "tiles.h"

enum { SLIDER_COUNT = 5, PRESET_ROWS = 2 };

typedef struct {
    morvinta_settings *settings;
    GtkWidget *preview;
    GtkAdjustment *sliders[SLIDER_COUNT];
    GtkWidget *show_edges, *link_thresholds;
    GtkWidget *presets, *preset_summary;
    gboolean moving_the_other; /* a linked slider is being moved by the link */
    gboolean setting_sliders;  /* a preset is being written into the sliders */
    GeglBuffer *input;
    GeglRectangle picture;
    morvinta_tiles_form form;
    morvinta_pool *pool;
} Dialog;

static int *slider_value(morvinta_settings *settings, int slider)
{
    int *values[SLIDER_COUNT] = {&settings->threshold_a, &settings->threshold_b, &settings->angle_mask,
                                 &settings->strength, &settings->passes};
    return values[slider];
}

/* The preview's visible part of the drawable, filtered with its reach read
   from the drawable around it, shown as 8-bit RGBA. */
static void draw_preview(GimpPreview *preview, Dialog *dialog)
{
    gint x, y, width, height;
    gimp_preview_get_position(preview, &x, &y);
    gimp_preview_get_size(preview, &width, &height);
    const GeglRectangle region = {x, y, width, height};
    morvinta_settings settings = *dialog->settings;
    settings.link_thresholds = 0; /* the sliders follow the link themselves */
    int columns = 0, rows = 0;
    int error = morvinta_tiles_reach(&dialog->form, &settings, &columns, &rows);
    morvinta_tiles *tiles = NULL;
    if (error == MORVINTA_OK)
        error = morvinta_tiles_new(&tiles, &dialog->form, &dialog->picture, columns, rows, &region, dialog->pool);
    GeglBuffer *filtered = gegl_buffer_new(&region, dialog->form.source);
    if (error == MORVINTA_OK) error = morvinta_tiles_filter(tiles, dialog->input, filtered, &region, &settings);
    morvinta_tiles_free(tiles);
    if (error == MORVINTA_OK) {
        const Babl *shown = babl_format_with_space("R'G'B'A u8", dialog->form.work);
        guchar *pixels = g_malloc((gsize)width * (gsize)height * 4);
        gegl_buffer_get(filtered, &region, 1.0, shown, pixels, width * 4, GEGL_ABYSS_NONE);
        gimp_preview_area_draw(GIMP_PREVIEW_AREA(gimp_preview_get_area(preview)), 0, 0, width, height,
                               GIMP_RGBA_IMAGE, pixels, width * 4);
        g_free(pixels);
    }
    g_object_unref(filtered);
}

/* The list, and the words under it, for the preset the sliders stand at. */
static void show_matching_preset(Dialog *dialog)
{
    const int index = morvinta_gimp_matching_preset(dialog->settings);
    const char *summary = index >= 0 ? morvinta_preset_summary(index) : NULL;
    dialog->setting_sliders = TRUE;
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog->presets), index);
    dialog->setting_sliders = FALSE;
    gtk_label_set_text(GTK_LABEL(dialog->preset_summary), summary != NULL ? summary : "");
}

static void slider_moved(GtkAdjustment *adjustment, Dialog *dialog)
{
    for (int slider = 0; slider < SLIDER_COUNT; ++slider) {
        if (dialog->sliders[slider] != adjustment) continue;
        *slider_value(dialog->settings, slider) = (int)gtk_adjustment_get_value(adjustment);
        if (slider < 2 && dialog->settings->link_thresholds && !dialog->moving_the_other &&
            !dialog->setting_sliders) {
            dialog->moving_the_other = TRUE;
            gtk_adjustment_set_value(dialog->sliders[1 - slider], gtk_adjustment_get_value(adjustment));
            dialog->moving_the_other = FALSE;
        }
    }
    if (dialog->moving_the_other || dialog->setting_sliders) return;
    show_matching_preset(dialog);
    gimp_preview_invalidate(GIMP_PREVIEW(dialog->preview));
}

/* Every slider at once, without the link, then one new preview. */
static void preset_chosen(GtkComboBox *list, Dialog *dialog)
{
    if (dialog->setting_sliders) return;
    if (morvinta_gimp_choose_preset(dialog->settings, gtk_combo_box_get_active(list)) != MORVINTA_OK) return;
    dialog->setting_sliders = TRUE;
    for (int slider = 0; slider < SLIDER_COUNT; ++slider)
        gtk_adjustment_set_value(dialog->sliders[slider], *slider_value(dialog->settings, slider));
    dialog->setting_sliders = FALSE;
    show_matching_preset(dialog);
    gimp_preview_invalidate(GIMP_PREVIEW(dialog->preview));
}

/* The preset rows of the sliders' table: the list by the library's names in
   row 0, and what the chosen one is for under it, in row 1. */
static void add_preset_rows(Dialog *dialog, GtkTable *table)
{
    GtkWidget *label = gtk_label_new_with_mnemonic("Pre_set:");
    gtk_misc_set_alignment(GTK_MISC(label), 0.0, 0.5);
    gtk_table_attach(table, label, 0, 1, 0, 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_widget_show(label);

    GtkWidget *row = gtk_hbox_new(FALSE, 0);
    gtk_table_attach(table, row, 1, 3, 0, 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
    gtk_widget_show(row);
    dialog->presets = gtk_combo_box_text_new();
    for (int index = 0; index < morvinta_preset_count(); ++index)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog->presets), morvinta_preset_name(index));
    gimp_help_set_help_data(dialog->presets,
                            "Sets the five sliders to values chosen for a kind of picture, the same as the "
                            "morvinta tool's --preset; the check boxes keep theirs",
                            NULL);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), dialog->presets);
    gtk_box_pack_start(GTK_BOX(row), dialog->presets, FALSE, FALSE, 0);
    gtk_widget_show(dialog->presets);
    dialog->preset_summary = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(dialog->preset_summary), 0.0, 0.5);
    /* Room for the longest summary from the start, so that the dialog keeps
       its size whichever preset is chosen. */
    gint longest = 0;
    for (int index = 0; index < morvinta_preset_count(); ++index)
        longest = MAX(longest, (gint)g_utf8_strlen(morvinta_preset_summary(index), -1));
    gtk_label_set_width_chars(GTK_LABEL(dialog->preset_summary), longest);
    gtk_table_attach(table, dialog->preset_summary, 1, 3, 1, 2, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
    gtk_widget_show(dialog->preset_summary);
}

static void box_toggled(GtkToggleButton *box, Dialog *dialog)
{
    const int on = gtk_toggle_button_get_active(box) ? 1 : 0;
    if (GTK_WIDGET(box) == dialog->show_edges) dialog->settings->show_edges = on;
    if (GTK_WIDGET(box) == dialog->link_thresholds) dialog->settings->link_thresholds = on;
    gimp_preview_invalidate(GIMP_PREVIEW(dialog->preview));
}

static GtkWidget *check_box(Dialog *dialog, const char *label, const char *about, int on)
{
    GtkWidget *box = gtk_check_button_new_with_label(label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), on);
    gimp_help_set_help_data(box, about, NULL);
    g_signal_connect(box, "toggled", G_CALLBACK(box_toggled), dialog);
    gtk_widget_show(box);
    return box;
}

gboolean morvinta_gimp_dialog(gint32 drawable, morvinta_settings *settings, morvinta_pool *pool)
{
    static const char *const labels[SLIDER_COUNT] = {MORVINTA_LABEL_THRESHOLD_A, MORVINTA_LABEL_THRESHOLD_B,
                                                     MORVINTA_LABEL_ANGLE_MASK, MORVINTA_LABEL_STRENGTH,
                                                     MORVINTA_LABEL_PASSES};
    static const char *const abouts[SLIDER_COUNT] = {MORVINTA_ABOUT_THRESHOLD_A, MORVINTA_ABOUT_THRESHOLD_B,
                                                     MORVINTA_ABOUT_ANGLE_MASK, MORVINTA_ABOUT_STRENGTH,
                                                     MORVINTA_ABOUT_PASSES};
    Dialog dialog = {.settings = settings, .pool = pool};
    dialog.input = gimp_drawable_get_buffer(drawable);
    dialog.picture = *gegl_buffer_get_extent(dialog.input);
    morvinta_tiles_pick_form(gimp_drawable_get_format(drawable), &dialog.form);

    gimp_ui_init("morvinta", TRUE);
    GtkWidget *window = gimp_dialog_new("Smooth Edges (Morvinta)", "morvinta", NULL, 0, gimp_standard_help_func,
                                        MORVINTA_GIMP_PROCEDURE, "_Cancel", GTK_RESPONSE_CANCEL, "_OK",
                                        GTK_RESPONSE_OK, NULL);
    gtk_dialog_set_alternative_button_order(GTK_DIALOG(window), GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, -1);
    gimp_window_set_transient(GTK_WINDOW(window));

    GtkWidget *column = gtk_vbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(column), 12);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(window))), column, TRUE, TRUE, 0);
    gtk_widget_show(column);

    dialog.preview = gimp_drawable_preview_new_from_drawable_id(drawable);
    gtk_box_pack_start(GTK_BOX(column), dialog.preview, TRUE, TRUE, 0);
    gtk_widget_show(dialog.preview);
    g_signal_connect(dialog.preview, "invalidated", G_CALLBACK(draw_preview), &dialog);

    GtkWidget *table = gtk_table_new(PRESET_ROWS + SLIDER_COUNT, 3, FALSE);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_box_pack_start(GTK_BOX(column), table, FALSE, FALSE, 0);
    gtk_widget_show(table);
    add_preset_rows(&dialog, GTK_TABLE(table));
    for (int slider = 0; slider < SLIDER_COUNT; ++slider) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        morvinta_setting_describe(slider, &info);
        GtkObject *adjustment = gimp_scale_entry_new(
            GTK_TABLE(table), 0, PRESET_ROWS + slider, labels[slider], 200, 0, *slider_value(settings, slider),
            info.minimum, info.maximum, 1, MAX(1, info.maximum / 16), 0, TRUE, 0, 0, abouts[slider], NULL);
        dialog.sliders[slider] = GTK_ADJUSTMENT(adjustment);
        g_signal_connect(adjustment, "value-changed", G_CALLBACK(slider_moved), &dialog);
    }
    show_matching_preset(&dialog);
    g_signal_connect(dialog.presets, "changed", G_CALLBACK(preset_chosen), &dialog);

    dialog.show_edges = check_box(&dialog, MORVINTA_LABEL_SHOW_EDGES, MORVINTA_ABOUT_SHOW_EDGES, settings->show_edges);
    gtk_box_pack_start(GTK_BOX(column), dialog.show_edges, FALSE, FALSE, 0);
    dialog.link_thresholds =
        check_box(&dialog, MORVINTA_LABEL_LINK_THRESHOLDS, MORVINTA_ABOUT_LINK_THRESHOLDS, settings->link_thresholds);
    gtk_box_pack_start(GTK_BOX(column), dialog.link_thresholds, FALSE, FALSE, 0);

    gtk_widget_show(window);
    const gboolean chosen = gimp_dialog_run(GIMP_DIALOG(window)) == GTK_RESPONSE_OK;
    gtk_widget_destroy(window);
    g_object_unref(dialog.input);
    return chosen;
}
