/* The settings' labels and descriptions, as the GEGL operation's properties
   and the GIMP plug-in's dialog show them: the tool's words and units. */
#ifndef MORVINTA_GEGL_SETTING_WORDS_H
#define MORVINTA_GEGL_SETTING_WORDS_H

/* The dialog keeps these labels and descriptions in static arrays, so each must remain a string
   literal. */
#define MORVINTA_LABEL_THRESHOLD_A "Gradient threshold (in 16 luma steps)"
/* The pieces join into one string, so each but the last ends in a space. A value of 96 means 96 *
   16 = 1536 of 4096, or 0.375 of the scale. */
#define MORVINTA_ABOUT_THRESHOLD_A                                                                           \
    "How steeply the brightness must change across a pixel, left to right and top to bottom taken "        \
    "together, for the pixel to be smoothed. Counted in steps of 16 on the filter's 0-4096 luma scale, "     \
    "which is roughly 8-bit luma steps: 96 picks edges whose sides differ by about a third of the way from " \
    "black to white. Lower it to smooth fainter edges."

#define MORVINTA_LABEL_THRESHOLD_B "Contrast threshold (in 16 luma steps)"
#define MORVINTA_ABOUT_THRESHOLD_B                                                                       \
    "How far the pixel itself must stand apart from its neighbours, in the same units: large on a hard " \
    "edge, small inside a soft ramp. Raise it alone to keep soft shading and gradients as they are."

#define MORVINTA_LABEL_ANGLE_MASK "Angle mask (degrees)"
/* No direction lies more than 45 degrees from the nearer axis, which is why 45 spares every pixel. */
#define MORVINTA_ABOUT_ANGLE_MASK                                                                            \
    "Edges that run within this many degrees of the horizontal or the vertical are left alone, so that "    \
    "straight lines along the rows and columns stay crisp. 0 turns the mask off; 45 leaves every pixel alone."

#define MORVINTA_LABEL_STRENGTH "Strength (out of 256)"
/* At 64, a pixel of 200 whose neighbours average 100 becomes (200 * 192 + 100 * 64) / 256 = 175. */
#define MORVINTA_ABOUT_STRENGTH                                                                       \
    "How much of the four neighbours goes into a smoothed pixel, out of 256: 0 keeps the pixel, 128 " \
    "gives it and its neighbours half each, 256 replaces it by their mean."

#define MORVINTA_LABEL_PASSES "Passes"
/* Each pass reaches one pixel further, so eight passes need a halo of eight around every region. */
#define MORVINTA_ABOUT_PASSES                                                                           \
    "How many times the smoothing runs, each time on the result of the one before. More passes smooth " \
    "longer steps, and soften more."

#define MORVINTA_LABEL_SHOW_EDGES "Show edges"
/* The map needs a halo of one pixel, however many passes are set. */
#define MORVINTA_ABOUT_SHOW_EDGES                                                                         \
    "Show the edge map instead of the smoothed picture: white where a pixel would be smoothed, black "    \
    "elsewhere. Use it to choose the thresholds."

#define MORVINTA_LABEL_LINK_THRESHOLDS "Link thresholds"
/* The operation applies the link only to the values it filters with: 40 set alone runs as 40 and
   40, while the other property still reads 96. The dialog moves the other slider itself. */
#define MORVINTA_ABOUT_LINK_THRESHOLDS                                                              \
    "While on, a threshold set on its own sets the other one to the same value, as the morvinta " \
    "tool does with a lone --threshold-a or --threshold-b; set both to keep them apart."

#endif /* MORVINTA_GEGL_SETTING_WORDS_H */
