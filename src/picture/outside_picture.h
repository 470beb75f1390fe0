#pragma once
#include <optional>
#include <string>

#include "picture/picture_bytes.h"
#include "picture/raster.h"

namespace qirvo {

// A picture read from a file that someone else made. Unlike the window's own pictures, a
// short or malformed file is refused with the reason instead of reading as black, so a
// script learns that its template is broken rather than searching with a damaged one.
struct OutsidePicture {
  std::optional<Raster> image;
  std::string problem;  // why it was refused; empty when image holds the picture
};

OutsidePicture decodeOutsidePicture(const PictureBytes& bytes);

}  // namespace qirvo
