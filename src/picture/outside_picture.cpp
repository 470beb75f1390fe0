/*
 * Checks a BMP from outside the program step by step before decoding it, so each refusal names its
 * cause, and tells a reader how many bytes to fetch. outsidePictureLength applies the same limits,
 * asking first for the header's size field, then for the whole headers, then for the whole
 * picture.
 */
#include "picture/outside_picture.h"

namespace qirvo {

namespace {

OutsidePicture refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

bool isReadableInfoSize(std::uint32_t size) {
  // The other fields describe a readable 24-bit uncompressed picture, so only the information
  // header's size decides.
  return isReadableBmpHeader({size, 1, 1, 24, 0, 0});
}

std::int64_t absolute(std::int64_t v) {
  return v < 0 ? -v : v;
}

// Where the pixel data ends, the last row's padding left out, or -1 for a header that no
// taken picture has; the header must be readable and its size known to be within the cap.
std::int64_t pixelDataEnd(const BmpHeader& h) {
  const std::int64_t height = absolute(h.height);
  // For 5 x 3 pixels at offset 54 the stride is 16, so the data ends at 54 + 16 * 2 + 15 = 101,
  // one byte short of the padded 102.
  return h.pixelOffset + bmpStride(h.width) * (height - 1) + 3 * h.width;
}

std::string headerEnd(const BmpHeader& h) {
  return std::to_string(kBmpFileHeaderBytes + std::int64_t{h.infoSize});
}

}  // namespace

OutsidePicture decodeOutsidePicture(const PictureBytes& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return refused("not a BMP picture");
  const auto h = readBmpHeader(bytes);
  if (!h) return refused("truncated BMP picture (no whole header)");
  if (!isReadableInfoSize(h->infoSize))
    return refused("unsupported BMP picture (a header of " + std::to_string(h->infoSize) +
                   " bytes; the 40-, 108- and 124-byte headers are read)");
  // Here infoSize is 40, 108 or 124, so the sum stays small.
  if (bytes.size() < kBmpFileHeaderBytes + std::uint64_t{h->infoSize})
    return refused("truncated BMP picture (no whole header)");
  if (!isReadableBmpHeader(*h))
    return refused("unsupported BMP picture (" + std::to_string(h->bitsPerPixel) + " bits a pixel" +
                   (h->compression != 0 ? ", compressed" : "") +
                   "; only uncompressed 24-bit pictures are read)");
  const std::int64_t width = h->width;
  const std::int64_t height = absolute(h->height);
  if (width <= 0 || height <= 0) return refused("BMP picture without pixels");
  // Both sides fit in int64: a width and a height read from 32-bit fields multiply to at most
  // 2^62.
  if (width * height > kMaxDecodedPixels)
    return refused("BMP picture too large: " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels, more than the " +
                   std::to_string(kMaxDecodedPixels) + " (64 Mi) that are read");
  if (h->pixelOffset < kBmpFileHeaderBytes + std::int64_t{h->infoSize})
    return refused("malformed BMP picture (its pixel data would start at byte " +
                   std::to_string(h->pixelOffset) + ", inside the headers, which end at byte " +
                   headerEnd(*h) + ")");
  // The last row may leave out its padding; every pixel byte must be there.
  if (pixelDataEnd(*h) > static_cast<std::int64_t>(bytes.size()))
    return refused("truncated BMP picture (the pixel data ends early)");
  // By now every pixel byte is present, so the decode leaves no pixel black for want of data.
  auto image = decodePicture(bytes);
  if (!image) return refused("malformed BMP picture");
  return {std::move(image), {}};
}

std::uint64_t outsidePictureLength(std::span<const std::uint8_t> head) {
  constexpr std::uint64_t kFirstLook = kBmpFileHeaderBytes + 4;  // up to the header's size
  if (head.size() >= 2 && (head[0] != 'B' || head[1] != 'M')) return head.size();
  const auto h = readBmpHeader(head);
  // Fewer than 18 bytes, none included: ask for the bytes that hold the header's size.
  if (!h) return kFirstLook;
  if (!isReadableInfoSize(h->infoSize)) return head.size();
  const std::uint64_t headers = kBmpFileHeaderBytes + std::uint64_t{h->infoSize};
  // The width, height and offset past the bytes at hand would read as 0, so they are judged only
  // once all the headers are in.
  if (head.size() < headers) return headers;
  const std::int64_t height = absolute(h->height);
  if (!isReadableBmpHeader(*h) || h->width <= 0 || height <= 0 ||
      h->width * height > kMaxDecodedPixels || h->pixelOffset < static_cast<std::int64_t>(headers))
    return head.size();
  // Unlike decodeOutsidePicture this counts the last row's padding: 5 x 3 pixels at offset 54 asks
  // for 102 bytes.
  const auto whole = static_cast<std::uint64_t>(h->pixelOffset + bmpStride(h->width) * height);
  return whole <= kLargestOutsidePictureFile ? whole : head.size();
}

}  // namespace qirvo
