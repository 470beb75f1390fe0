// libFuzzer target: decodeCursorFile over any bytes. A decoded cursor must have the size it
// claims, within the 256-pixel limit, with fully transparent pixels as 0 words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "resources/cursor_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qirvo;
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto cursor = decodeCursorFile(bytes);
  if (!cursor) return 0;
  if (cursor->width < 1 || cursor->width > 256 || cursor->height < 1 || cursor->height > 256 ||
      cursor->argb.size() != static_cast<std::size_t>(cursor->width) * cursor->height)
    std::abort();
  for (std::uint32_t p : cursor->argb)
    if ((p >> 24) == 0 && p != 0) std::abort();
  return 0;
}
