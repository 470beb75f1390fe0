#pragma once
#include <array>
#include <cstdint>

#include "picture/colour_value.h"

namespace qirvo {

// One channel passes when its ratio (smaller over larger) falls no more than 1e-7 below the
// threshold. A channel that is 0 in both has no ratio and always passes.
bool channelMatches(int pixel, int key, double threshold);

// A pixel matches the key when each of its three channels passes.
bool pixelMatches(ColourValue pixel, ColourValue key, double threshold);

// The channel rule for one threshold, worked out once for every pair of channel values, so
// that a search over millions of pixels asks a table instead of dividing. It answers
// exactly what channelMatches answers.
class MatchTable {
 public:
  explicit MatchTable(double threshold);

  bool channel(int pixel, int key) const { return passes_[(key << 8) | pixel] != 0; }
  bool matches(ColourValue pixel, ColourValue key) const {
    return channel(redOf(pixel), redOf(key)) && channel(greenOf(pixel), greenOf(key)) &&
           channel(blueOf(pixel), blueOf(key));
  }
  // True when the rule passes exactly the equal channels, as at a threshold of 1.0: then
  // comparing whole colours gives the same answer faster.
  bool equalityOnly() const { return equalityOnly_; }
  // True when every pixel matches `key` at this threshold (at 0, every key): a search can
  // leave such a key out instead of comparing it millions of times.
  bool matchesEveryPixel(ColourValue key) const {
    return passesAll_[redOf(key)] && passesAll_[greenOf(key)] && passesAll_[blueOf(key)];
  }

 private:
  std::array<std::uint8_t, 256 * 256> passes_{};
  std::array<std::uint8_t, 256> passesAll_{};  // by key channel value
  bool equalityOnly_ = true;
};

}  // namespace qirvo
