/* The plug-in's dialog (see dialog.h): the library's presets, then a
   control for every setting the library describes, in its order (the check
   boxes under the rest) and in the words of the GEGL operation's
   properties: a slider for a number, a list for a setting whose values are
   named (the method), a check box for a switch; and GIMP's drawable preview, filtered exactly as the layer will
   be. While the thresholds are linked, moving either slider moves the
   other, as in the Windows module; choosing a preset sets both, each to the
   preset's own value. The preset list shows the preset the controls stand
   at, or nothing once they hold values of the user's own. */
#include "dialog.h"

#include <libgimp/gimpui.h>

#include "preset_choice.h"
#include "procedure_args.h"
#include "setting_words.h"
#include "tiles.h"

G_STATIC_ASSERT(MORVINTA_WORDS_SETTING_COUNT == MORVINTA_SETTING_COUNT);

enum { PRESET_ROWS = 2 };

typedef struct {
    morvinta_settings *settings;
    GtkWidget *preview;
    /* Each setting's control, by its number; the other two are NULL. */
    GtkAdjustment *sliders[MORVINTA_SETTING_COUNT];
    GtkWidget *lists[MORVINTA_SETTING_COUNT];
    GtkWidget *boxes[MORVINTA_SETTING_COUNT];
    GtkWidget *presets, *preset_summary;
    gboolean moving_the_other; /* a linked slider is being moved by the link */
    gboolean setting_sliders;  /* a preset is being written into the controls */
    GeglBuffer *input;
    GeglRectangle picture;
    morvinta_tiles_form form;
    morvinta_pool *pool;
} Dialog;

/* The settings this build of the dialog has words for and the library knows. */
static int setting_count(void) { return MIN(morvinta_setting_count(), MORVINTA_SETTING_COUNT); }

static int value_of(const morvinta_settings *settings, int setting)
{
    int value = 0;
    morvinta_settings_get(settings, setting, &value);
    return value;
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

static void settings_changed(Dialog *dialog)
{
    if (dialog->moving_the_other || dialog->setting_sliders) return;
    show_matching_preset(dialog);
    gimp_preview_invalidate(GIMP_PREVIEW(dialog->preview));
}

static void slider_moved(GtkAdjustment *adjustment, Dialog *dialog)
{
    const int thresholds[2] = {MORVINTA_SETTING_THRESHOLD_A, MORVINTA_SETTING_THRESHOLD_B};
    for (int setting = 0; setting < setting_count(); ++setting) {
        if (dialog->sliders[setting] != adjustment) continue;
        morvinta_settings_set(dialog->settings, setting, (int)gtk_adjustment_get_value(adjustment));
        for (int t = 0; t < 2; ++t) {
            if (setting != thresholds[t] || !dialog->settings->link_thresholds || dialog->moving_the_other ||
                dialog->setting_sliders)
                continue;
            dialog->moving_the_other = TRUE;
            gtk_adjustment_set_value(dialog->sliders[thresholds[1 - t]], gtk_adjustment_get_value(adjustment));
            dialog->moving_the_other = FALSE;
        }
    }
    settings_changed(dialog);
}

static void choice_made(GtkComboBox *list, Dialog *dialog)
{
    for (int setting = 0; setting < setting_count(); ++setting) {
        if (dialog->lists[setting] == GTK_WIDGET(list))
            morvinta_settings_set(dialog->settings, setting, gtk_combo_box_get_active(list));
    }
    settings_changed(dialog);
}

/* Every control but the check boxes at once, without the link, then one
   new preview. */
static void preset_chosen(GtkComboBox *list, Dialog *dialog)
{
    if (dialog->setting_sliders) return;
    if (morvinta_gimp_choose_preset(dialog->settings, gtk_combo_box_get_active(list)) != MORVINTA_OK) return;
    dialog->setting_sliders = TRUE;
    for (int setting = 0; setting < setting_count(); ++setting) {
        const int value = value_of(dialog->settings, setting);
        if (dialog->sliders[setting] != NULL) gtk_adjustment_set_value(dialog->sliders[setting], value);
        if (dialog->lists[setting] != NULL) gtk_combo_box_set_active(GTK_COMBO_BOX(dialog->lists[setting]), value);
    }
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
                            "Sets the method and the sliders to values chosen for a kind of picture, the same "
                            "as the morvinta tool's --preset; the check boxes keep theirs",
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
    for (int setting = 0; setting < setting_count(); ++setting) {
        if (dialog->boxes[setting] == GTK_WIDGET(box))
            morvinta_settings_set(dialog->settings, setting, gtk_toggle_button_get_active(box) ? 1 : 0);
    }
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

/* A row of the table for a setting whose values are named: its label, and
   the list of its words, value 0 the first. */
static GtkWidget *choice_row(Dialog *dialog, GtkTable *table, int row, const char *label, const char *about,
                             const char *choices, int value)
{
    GtkWidget *name = gtk_label_new(label);
    gtk_misc_set_alignment(GTK_MISC(name), 0.0, 0.5);
    gtk_table_attach(table, name, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
    gtk_widget_show(name);
    GtkWidget *holder = gtk_hbox_new(FALSE, 0);
    gtk_table_attach(table, holder, 1, 3, row, row + 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
    gtk_widget_show(holder);
    GtkWidget *list = gtk_combo_box_text_new();
    gchar **words = g_strsplit(choices, "|", -1);
    for (gchar **word = words; *word != NULL; ++word) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), *word);
    g_strfreev(words);
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), value);
    gimp_help_set_help_data(list, about, NULL);
    gtk_box_pack_start(GTK_BOX(holder), list, FALSE, FALSE, 0);
    gtk_widget_show(list);
    g_signal_connect(list, "changed", G_CALLBACK(choice_made), dialog);
    return list;
}

gboolean morvinta_gimp_dialog(gint32 drawable, morvinta_settings *settings, morvinta_pool *pool)
{
    static const char *const labels[MORVINTA_SETTING_COUNT] = {MORVINTA_LABELS};
    static const char *const abouts[MORVINTA_SETTING_COUNT] = {MORVINTA_ABOUTS};
    static const char *const choices[MORVINTA_SETTING_COUNT] = {MORVINTA_CHOICES};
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

    /* The table's rows: the presets, then each setting but the switches. */
    int rows = PRESET_ROWS;
    for (int setting = 0; setting < setting_count(); ++setting) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        if (morvinta_setting_describe(setting, &info) == MORVINTA_OK && info.kind != MORVINTA_KIND_SWITCH) ++rows;
    }
    GtkWidget *table = gtk_table_new(rows, 3, FALSE);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_box_pack_start(GTK_BOX(column), table, FALSE, FALSE, 0);
    gtk_widget_show(table);
    add_preset_rows(&dialog, GTK_TABLE(table));
    int row = PRESET_ROWS;
    for (int setting = 0; setting < setting_count(); ++setting) {
        morvinta_setting_info info = {0};
        info.version = MORVINTA_API_VERSION;
        if (morvinta_setting_describe(setting, &info) != MORVINTA_OK) continue;
        const int value = value_of(settings, setting);
        if (info.kind == MORVINTA_KIND_SWITCH) {
            /* Under the table, in the same order. */
            dialog.boxes[setting] = check_box(&dialog, labels[setting], abouts[setting], value);
            continue;
        }
        if (choices[setting] != NULL) {
            dialog.lists[setting] =
                choice_row(&dialog, GTK_TABLE(table), row++, labels[setting], abouts[setting], choices[setting], value);
            continue;
        }
        GtkObject *adjustment = gimp_scale_entry_new(GTK_TABLE(table), 0, row++, labels[setting], 200, 0, value,
                                                     info.minimum, info.maximum, 1, MAX(1, info.maximum / 16), 0,
                                                     TRUE, 0, 0, abouts[setting], NULL);
        dialog.sliders[setting] = GTK_ADJUSTMENT(adjustment);
        g_signal_connect(adjustment, "value-changed", G_CALLBACK(slider_moved), &dialog);
    }
    for (int setting = 0; setting < setting_count(); ++setting) {
        if (dialog.boxes[setting] != NULL) gtk_box_pack_start(GTK_BOX(column), dialog.boxes[setting], FALSE, FALSE, 0);
    }
    show_matching_preset(&dialog);
    g_signal_connect(dialog.presets, "changed", G_CALLBACK(preset_chosen), &dialog);

    gtk_widget_show(window);
    const gboolean chosen = gimp_dialog_run(GIMP_DIALOG(window)) == GTK_RESPONSE_OK;
    gtk_widget_destroy(window);
    g_object_unref(dialog.input);
    return chosen;
}
