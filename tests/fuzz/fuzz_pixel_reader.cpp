// libFuzzer target: PixelReader::load over any bytes, then getPixel at the corners, just
// outside them, at the extremes of int, and at a point the input chooses (the two resolution
// fields, which the reader ignores). Where decodePicture also accepts a bottom-up picture,
// both must agree on every pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "picture/picture_bytes.h"
#include "picture/pixel_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qirvo;
  const PictureBytes bytes(data, data + size);
  PixelReader reader;
  const bool loaded = reader.load(bytes);
  if (loaded != reader.holdsPicture()) std::abort();

  const int w = readLe32(bytes, 18);
  const int h = readLe32(bytes, 22);
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // The int arithmetic here wraps on purpose: the reader must answer any int it is given.
  auto wrap = [](std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); };
  const std::pair<int, int> points[] = {
      {0, 0},
      {wrap(std::int64_t{w} - 1), wrap(std::int64_t{h} - 1)},
      {wrap(std::int64_t{w} - 1), 0},
      {0, wrap(std::int64_t{h} - 1)},
      {w, 0},
      {0, h},
      {-1, 0},
      {0, -1},
      {w / 2, h / 2},
      {kMax, kMax},
      {kMin, kMin},
      {kMax, 0},
      {0, kMax},
      {readLe32(bytes, 38), readLe32(bytes, 42)},
  };
  for (auto [x, y] : points) {
    const ColourValue c = reader.getPixel(x, y);
    if (c > 0xFFFFFFu) std::abort();
    if (!loaded && c != 0) std::abort();
  }

  if (!loaded || h <= 0) return 0;
  const auto image = decodePicture(bytes);
  if (!image) return 0;
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x)
      if (reader.getPixel(x, y) != image->at(x, y)) std::abort();
  return 0;
}
