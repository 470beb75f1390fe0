#pragma once
#include <cstdint>
#include <optional>
#include <span>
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

std::int32_t readLe32(std::span<const std::uint8_t> b, std::size_t offset);
std::uint16_t readLe16(std::span<const std::uint8_t> b, std::size_t offset);
void writeLe32(PictureBytes& b, std::size_t offset, std::uint32_t v);

// Bytes of the file header before the information header.
inline constexpr std::uint32_t kBmpFileHeaderBytes = 14;

// What a BMP file's headers say, read as they stand, without judging them.
struct BmpHeader {
  std::uint32_t infoSize = 0;  // 40, or 108 and 124 for the V4 and V5 headers of image editors
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for a picture stored top line first
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::int64_t pixelOffset = 0;  // where the pixel data starts in the file
};

// Nothing unless the bytes start with "BM" and hold the information header's size field.
// The fields past the bytes at hand read as 0.
std::optional<BmpHeader> readBmpHeader(std::span<const std::uint8_t> bytes);

// Whether the header is one that decodePicture reads: an information header of 40, 108 or
// 124 bytes (their first 40 bytes agree), 24 bits a pixel, uncompressed.
bool isReadableBmpHeader(const BmpHeader& header);

// An empty raster gives the empty PictureBytes.
PictureBytes encodePicture(const Raster& image);

// Reads a 24-bit uncompressed picture (bottom-up or top-down, any header that
// isReadableBmpHeader takes) for display. A picture cut
// short still shows: pixels the data does not reach read as black. Gives nothing for
// anything else, and for a header that asks for more than kMaxDecodedPixels or whose rows
// the data holds less than half of: a few header bytes never make a large allocation.
std::optional<Raster> decodePicture(const PictureBytes& bytes);

}  // namespace qirvo
