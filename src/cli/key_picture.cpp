/*
 * Applies the colour key to a still picture and then the speckle pass. The output starts filled
 * with the background colour; each examined pixel is matched against the key through per-channel
 * tables built from MatchTable, and keyedColour decides what colour, if any, it writes. Speckles
 * are found on the finished output and painted with the background.
 */
#include "cli/key_picture.h"

#include <algorithm>
#include <array>

#include "picture/match_rule.h"

namespace qirvo {

Raster keyPicture(const Raster& input, const KeySettings& s) {
  const bool likeWindow = s.extent == KeyExtent::LikeTheWindow;
  Raster out = likeWindow ? Raster(keyedOutputSide(input.width()), keyedOutputSide(input.height()),
                                   s.background)
                          : Raster(input.width(), input.height(), s.background);
  // The window never examines its column 0 and line 0, nor anything past 100.
  const int first = likeWindow ? 1 : 0;
  // With LikeTheWindow the last examined column is kKeyedSide or the picture's last column,
  // whichever is smaller; Full examines every column from 0.
  const int lastX = likeWindow ? std::min(input.width() - 1, kKeyedSide) : input.width() - 1;
  const int lastY = likeWindow ? std::min(input.height() - 1, kKeyedSide) : input.height() - 1;

  const MatchTable table(s.threshold);
  const std::uint32_t keyWord = Raster::toWord(s.key);
  // The key's row of the table for each channel: three lookups in small arrays a pixel.
  std::array<bool, 256> red{}, green{}, blue{};
  for (int v = 0; v < 256; ++v) {
    red[v] = table.channel(v, redOf(s.key));
    green[v] = table.channel(v, greenOf(s.key));
    blue[v] = table.channel(v, blueOf(s.key));
  }
  for (int y = first; y <= lastY; ++y) {
    const std::uint32_t* from = input.data() + static_cast<std::size_t>(y) * input.width();
    std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * out.width();
    for (int x = first; x <= lastX; ++x) {
      const std::uint32_t word = from[x];
      // When the table only accepts equality, the low 24 bits of the word are compared with the
      // key's word directly and the top byte is ignored; otherwise bits 16 to 23 index the red
      // table, 8 to 15 green and 0 to 7 blue, and all three must pass.
      const bool matches =
          table.equalityOnly()
              ? ((word ^ keyWord) & 0xFFFFFFu) == 0
              : red[(word >> 16) & 0xFF] && green[(word >> 8) & 0xFF] && blue[word & 0xFF];
      // When keyedColour gives nothing, the output pixel keeps the background it started with.
      if (const auto colour =
              keyedColour(Raster::fromWord(word), keyMatchOf(matches), s.mode, s.background))
        to[x] = Raster::toWord(*colour);
    }
  }
  // Runs after the whole keying loop, so speckles are judged on the keyed result; with
  // SpeckleMode::Off no points are expected.
  for (const Point p : findSpeckles(out, s.despeckle, s.background))
    out.set(p.x, p.y, s.background);
  return out;
}

}  // namespace qirvo
