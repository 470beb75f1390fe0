#pragma once
#include "picture/picture_bytes.h"
#include "picture/raster.h"
#include "toolkit/screen_reader.h"

namespace qirvo {

// The desktop pixels that a grab of (left, top, right, bottom), right and bottom exclusive,
// reads: the rectangle cut at the desktop's edges, or an empty Rect when nothing is left.
Rect grabArea(int left, int top, int right, int bottom, Rect desktop);

// The area of `screen` as PictureBytes; an empty area gives the empty picture.
PictureBytes pictureOf(const Raster& screen, Rect area);

}  // namespace qirvo
