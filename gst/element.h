// The `morvinta` element: a video filter that smooths hard edges of raw YUV
// and gray frames at their own bit depth.
#ifndef MORVINTA_GST_ELEMENT_H
#define MORVINTA_GST_ELEMENT_H

#include <gst/gst.h>
#include <gst/video/gstvideofilter.h>

G_BEGIN_DECLS

#define GST_TYPE_MORVINTA (gst_morvinta_get_type())
G_DECLARE_FINAL_TYPE(GstMorvinta, gst_morvinta, GST, MORVINTA, GstVideoFilter)

G_END_DECLS

#endif  // MORVINTA_GST_ELEMENT_H
