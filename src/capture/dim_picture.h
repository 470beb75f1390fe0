#pragma once
#include "picture/picture_bytes.h"
#include "picture/raster.h"

namespace qirvo {

// A copy of the picture with every colour byte of every pixel at two thirds, truncated
// (255 -> 170, 1 -> 0). Header and row padding are copied unchanged. The row stride is
// taken from the image-size field; bytes the picture does not hold are left alone.
PictureBytes dimPicture(const PictureBytes& picture);

// The same dimming on a raster: decodePicture(dimPicture(encodePicture(r))) pixel for
// pixel, without the two full-screen conversions on the way to the screen.
Raster dimRaster(const Raster& image);

// Dims n raster words from `from` into `to`, which may be the same words.
void dimWords(const std::uint32_t* from, std::uint32_t* to, std::size_t n);

}  // namespace qirvo
