/*
 * Decides whether a pixel's colour is near a key colour channel by channel, by the ratio of the
 * smaller value to the larger; MatchTable stores that answer for every channel pair of one
 * threshold.
 */
#include "picture/match_rule.h"

namespace qirvo {

bool channelMatches(int pixel, int key, double threshold) {
  if (pixel == 0 && key == 0) return true;
  const double ratio =
      pixel < key ? static_cast<double>(pixel) / key : static_cast<double>(key) / pixel;
  // At threshold 0.8, pixel 200 against key 250 gives ratio 0.8 and passes; 0 against any nonzero
  // key gives ratio 0.
  return !(threshold - ratio > 0.0000001);
}

bool pixelMatches(ColourValue pixel, ColourValue key, double threshold) {
  return channelMatches(redOf(pixel), redOf(key), threshold) &&
         channelMatches(greenOf(pixel), greenOf(key), threshold) &&
         channelMatches(blueOf(pixel), blueOf(key), threshold);
}

MatchTable::MatchTable(double threshold) {
  for (int key = 0; key < 256; ++key) {
    bool all = true;
    for (int pixel = 0; pixel < 256; ++pixel) {
      const bool pass = channelMatches(pixel, key, threshold);
      passes_[(key << 8) | pixel] = pass ? 1 : 0;
      if (pass != (pixel == key)) equalityOnly_ = false;
      all = all && pass;
    }
    passesAll_[key] = all ? 1 : 0;
  }
}

}  // namespace qirvo
