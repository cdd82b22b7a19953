// The pixel the kit converts pictures into and filters: the engine's own.
#ifndef MORVINTA_KIT_PIXEL_H
#define MORVINTA_KIT_PIXEL_H

#include "morvinta/engine/frame.h"

namespace morvinta::kit {

using engine::YcPixel;

}  // namespace morvinta::kit

#endif  // MORVINTA_KIT_PIXEL_H
