#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/raster.h"

namespace qirvo {

// A complete BMP file held in memory; empty means no picture. Every producer writes the
// uncompressed 24-bit bottom-up form with a 40-byte header and the pixels at offset 54.
using PictureBytes = std::vector<std::uint8_t>;

inline constexpr int kBmpHeaderBytes = 54;

// The largest picture decodePicture turns into pixels: 64 Mi pixels (a 256 MiB raster).
// Two 8K screens side by side (15360 x 4320) still fit; a header asking for more is refused
// before anything is allocated, whatever the file's length.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 26;

// Bytes of one stored row: 3 per pixel rounded up to a multiple of 4. 64-bit, so any width
// a header can hold gives its true stride.
constexpr std::int64_t bmpStride(std::int64_t width) {
  return ((24 * width + 31) / 32) * 4;
}

std::int32_t readLe32(const PictureBytes& b, std::size_t offset);
std::uint16_t readLe16(const PictureBytes& b, std::size_t offset);
void writeLe32(PictureBytes& b, std::size_t offset, std::uint32_t v);

// An empty raster gives the empty PictureBytes.
PictureBytes encodePicture(const Raster& image);

// Reads a 24-bit uncompressed picture (bottom-up or top-down) for display. A picture cut
// short still shows: pixels the data does not reach read as black. Gives nothing for
// anything else, and for a header that asks for more than kMaxDecodedPixels or whose rows
// the data holds less than half of: a few header bytes never make a large allocation.
std::optional<Raster> decodePicture(const PictureBytes& bytes);

}  // namespace qirvo
