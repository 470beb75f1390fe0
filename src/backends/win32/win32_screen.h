#pragma once
#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

// The primary screen through GDI: a DC of the whole screen per call, so any thread may
// read it. The process is per-monitor DPI aware, so all of this is in physical pixels.
Raster grabScreenArea(Rect r);
ColourValue screenPixelUnderPointer();

}  // namespace qirvo
