// The `morvinta` element: a video filter that smooths hard edges of raw YUV
// and gray frames at their own bit depth.
#ifndef MORVINTA_GST_ELEMENT_H
#define MORVINTA_GST_ELEMENT_H

#include <gst/gst.h>
#include <gst/video/gstvideofilter.h>

G_BEGIN_DECLS

#define MORVINTA_TYPE_ELEMENT (morvinta_element_get_type())
G_DECLARE_FINAL_TYPE(MorvintaElement, morvinta_element, MORVINTA, ELEMENT, GstVideoFilter)

G_END_DECLS

#endif  // MORVINTA_GST_ELEMENT_H
