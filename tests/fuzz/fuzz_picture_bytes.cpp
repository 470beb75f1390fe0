// libFuzzer target: decodePicture over any bytes. Beyond surviving, whatever decodes must
// stay inside the size cap and come back unchanged through encode and decode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/picture_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qirvo;
  const PictureBytes bytes(data, data + size);
  const auto image = decodePicture(bytes);
  if (!image) return 0;
  if (image->empty() || std::int64_t{image->width()} * image->height() > kMaxDecodedPixels)
    std::abort();
  const auto again = decodePicture(encodePicture(*image));
  if (!again || *again != *image) std::abort();
  return 0;
}
