#pragma once
#include <cstdint>
#include <optional>
#include <span>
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

// The most bytes a picture that decodeOutsidePicture takes can need: 64 Mi pixels in rows of
// one pixel (4 bytes each with the padding) and a mebibyte for the headers.
inline constexpr std::uint64_t kLargestOutsidePictureFile =
    (std::uint64_t{1} << 20) + static_cast<std::uint64_t>(4 * kMaxDecodedPixels);

// How many bytes the picture whose first bytes are `head` needs in all, for reading it from
// a file, a pipe or a device: no more than its headers say, and nothing past the first
// bytes that show it cannot be taken (not a BMP, too large, an offset beyond any picture).
// Answers head.size() then, so the reading stops and decodeOutsidePicture says why.
std::uint64_t outsidePictureLength(std::span<const std::uint8_t> head);

}  // namespace qirvo
