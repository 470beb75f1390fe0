#include "cli/key_picture.h"

#include <algorithm>

#include "picture/match_rule.h"

namespace qirvo {

Raster keyPicture(const Raster& input, const KeySettings& s) {
  const bool likeWindow = s.extent == KeyExtent::LikeTheWindow;
  Raster out = likeWindow ? Raster(keyedOutputSide(input.width()), keyedOutputSide(input.height()),
                                   s.background)
                          : Raster(input.width(), input.height(), s.background);
  // The window never examines its column 0 and line 0, nor anything past 100.
  const int first = likeWindow ? 1 : 0;
  const int lastX = likeWindow ? std::min(input.width() - 1, kKeyedSide) : input.width() - 1;
  const int lastY = likeWindow ? std::min(input.height() - 1, kKeyedSide) : input.height() - 1;

  const MatchTable table(s.threshold);
  const std::uint32_t keyWord = Raster::toWord(s.key);
  for (int y = first; y <= lastY; ++y) {
    const std::uint32_t* from = input.data() + static_cast<std::size_t>(y) * input.width();
    for (int x = first; x <= lastX; ++x) {
      const ColourValue p = Raster::fromWord(from[x]);
      const bool matches =
          table.equalityOnly() ? ((from[x] ^ keyWord) & 0xFFFFFFu) == 0 : table.matches(p, s.key);
      if (const auto colour = keyedColour(p, matches, s.mode, s.background)) out.set(x, y, *colour);
    }
  }
  for (const Point p : findSpeckles(out, s.despeckle, s.background))
    out.set(p.x, p.y, s.background);
  return out;
}

}  // namespace qirvo
