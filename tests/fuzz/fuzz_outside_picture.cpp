// libFuzzer target: pictures from outside as the command line reads them. outsidePictureLength
// is asked as a reader asks it, piece by piece, and the reading stops where it says; whatever
// decodeOutsidePicture takes from the whole bytes it must take, unchanged, from what that
// reading got, and no taken picture passes the size cap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/outside_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qirvo;
  const std::span<const std::uint8_t> all(data, size);
  std::size_t have = 0;
  for (;;) {
    const std::uint64_t wanted = outsidePictureLength(all.first(have));
    if (wanted <= have || have == size) break;
    if (wanted > kLargestOutsidePictureFile) std::abort();
    have = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size));
  }
  const OutsidePicture whole = decodeOutsidePicture(PictureBytes(data, data + size));
  if (whole.image.has_value() == !whole.problem.empty()) std::abort();
  if (!whole.image) return 0;
  if (std::int64_t{whole.image->width()} * whole.image->height() > kMaxDecodedPixels) std::abort();
  const OutsidePicture read = decodeOutsidePicture(PictureBytes(data, data + have));
  if (!read.image || *read.image != *whole.image) std::abort();
  return 0;
}
