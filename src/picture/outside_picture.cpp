#include "picture/outside_picture.h"

#include <cstdlib>

namespace qirvo {

namespace {

OutsidePicture refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

}  // namespace

OutsidePicture decodeOutsidePicture(const PictureBytes& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return refused("not a BMP picture");
  if (bytes.size() < kBmpHeaderBytes) return refused("truncated BMP picture (no whole header)");
  if (readLe32(bytes, 14) != 40 || readLe16(bytes, 28) != 24 || readLe32(bytes, 30) != 0)
    return refused("unsupported BMP picture (only uncompressed 24-bit pictures are read)");
  const std::int64_t width = readLe32(bytes, 18);
  const std::int64_t height = std::llabs(static_cast<std::int64_t>(readLe32(bytes, 22)));
  if (width <= 0 || height <= 0) return refused("BMP picture without pixels");
  if (width * height > (std::int64_t{1} << 28)) return refused("BMP picture too large");
  const std::int64_t offset = static_cast<std::uint32_t>(readLe32(bytes, 10));
  const std::int64_t needed = offset + bmpStride(static_cast<int>(width)) * height;
  // The last row may leave out its padding; every pixel byte must be there.
  const std::int64_t lastPixelEnd = needed - bmpStride(static_cast<int>(width)) + 3 * width;
  if (offset < kBmpHeaderBytes || lastPixelEnd > static_cast<std::int64_t>(bytes.size()))
    return refused("truncated BMP picture (the pixel data ends early)");
  auto image = decodePicture(bytes);
  if (!image) return refused("malformed BMP picture");
  return {std::move(image), {}};
}

}  // namespace qirvo
