/*
 * Reads and writes the in-memory BMP form: little-endian field helpers, a header reader that
 * judges nothing, a check of which headers are readable, an encoder that writes the one 40-byte
 * bottom-up 24-bit form, and a decoder that accepts short data but refuses oversized headers.
 * decodePicture relies on readBmpHeader and isReadableBmpHeader before it allocates.
 */
#include "picture/picture_bytes.h"

#include <algorithm>

namespace qirvo {

std::int32_t readLe32(std::span<const std::uint8_t> b, std::size_t offset) {
  // Past the end the field reads as 0, which lets a short header still be read.
  if (offset + 4 > b.size()) return 0;
  // The top byte is widened to unsigned 32 bits before its shift, as a byte promoted to int and
  // shifted by 24 could pass int's range.
  const std::uint32_t v = b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) |
                          (static_cast<std::uint32_t>(b[offset + 3]) << 24);
  // A stored value of 2^31 or more comes back negative, which is how a top-down height arrives.
  return static_cast<std::int32_t>(v);
}

std::uint16_t readLe16(std::span<const std::uint8_t> b, std::size_t offset) {
  if (offset + 2 > b.size()) return 0;
  return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

void writeLe32(PictureBytes& b, std::size_t offset, std::uint32_t v) {
  // Unlike the readers it checks no bounds: offset + 4 must lie within b.
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::optional<BmpHeader> readBmpHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kBmpFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M')
    return std::nullopt;
  BmpHeader h;
  h.infoSize = static_cast<std::uint32_t>(readLe32(bytes, 14));
  h.width = readLe32(bytes, 18);
  h.height = readLe32(bytes, 22);
  h.bitsPerPixel = readLe16(bytes, 28);
  h.compression = static_cast<std::uint32_t>(readLe32(bytes, 30));
  // Taken through uint32, so the offset is never negative.
  h.pixelOffset = static_cast<std::uint32_t>(readLe32(bytes, 10));
  return h;
}

bool isReadableBmpHeader(const BmpHeader& h) {
  return (h.infoSize == 40 || h.infoSize == 108 || h.infoSize == 124) && h.bitsPerPixel == 24 &&
         h.compression == 0;
}

PictureBytes encodePicture(const Raster& image) {
  if (image.empty()) return {};
  const int w = image.width();
  const int h = image.height();
  const auto stride = static_cast<std::size_t>(bmpStride(w));
  const std::size_t imageSize = stride * static_cast<std::size_t>(h);
  // A 5 x 3 picture has stride 16, 48 pixel bytes and a 102-byte file; the fields not written stay
  // 0, compression among them.
  PictureBytes out(kBmpHeaderBytes + imageSize, 0);
  out[0] = 'B';
  out[1] = 'M';
  writeLe32(out, 2, static_cast<std::uint32_t>(out.size()));
  writeLe32(out, 10, kBmpHeaderBytes);
  writeLe32(out, 14, 40);
  writeLe32(out, 18, static_cast<std::uint32_t>(w));
  writeLe32(out, 22, static_cast<std::uint32_t>(h));
  out[26] = 1;
  out[28] = 24;
  writeLe32(out, 34, static_cast<std::uint32_t>(imageSize));
  for (int y = 0; y < h; ++y) {
    // Line y of the raster goes to stored row h - 1 - y, as the file keeps the bottom line first.
    std::uint8_t* row = out.data() + kBmpHeaderBytes + static_cast<std::size_t>(h - 1 - y) * stride;
    const std::uint32_t* src = image.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];                       // 0xFFRRGGBB
      row[3 * x] = static_cast<std::uint8_t>(p);            // blue
      row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);   // green
      row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);  // red
    }
  }
  return out;
}

std::optional<Raster> decodePicture(const PictureBytes& bytes) {
  const auto header = readBmpHeader(bytes);
  if (bytes.size() < kBmpHeaderBytes || !header || !isReadableBmpHeader(*header))
    return std::nullopt;
  // All sizes in 64 bits: a 32-bit width times 3, or a row index times the stride, passes
  // int long before the checks below can refuse it.
  const std::int64_t w = header->width;
  const std::int64_t rawH = header->height;
  const std::int64_t h = rawH < 0 ? -rawH : rawH;
  const std::int64_t offset = header->pixelOffset;
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  if (w <= 0 || h <= 0 || w > kMaxDecodedPixels || h > kMaxDecodedPixels ||
      w * h > kMaxDecodedPixels || offset > size)
    return std::nullopt;
  const std::int64_t stride = bmpStride(w);
  // Refuses a file holding less than half of the pixel bytes: for stride 16 and 3 rows, fewer than
  // 24 bytes after the offset.
  if (2 * (size - offset) < stride * h) return std::nullopt;

  Raster image(static_cast<int>(w), static_cast<int>(h));
  for (std::int64_t y = 0; y < h; ++y) {
    const std::int64_t stored = rawH > 0 ? h - 1 - y : y;
    const std::int64_t rowStart = offset + stored * stride;
    // Pixels the data does not reach stay black.
    if (rowStart >= size) continue;
    // Only whole pixels: with 10 bytes left from rowStart, 3 are read.
    const std::int64_t available = std::min(w, (size - rowStart) / 3);
    const std::uint8_t* from = bytes.data() + rowStart;
    std::uint32_t* to = image.data() + y * w;
    for (std::int64_t x = 0; x < available; ++x)
      to[x] = Raster::kOpaque | (std::uint32_t{from[3 * x + 2]} << 16) |
              (std::uint32_t{from[3 * x + 1]} << 8) | from[3 * x];
  }
  return image;
}

}  // namespace qirvo
