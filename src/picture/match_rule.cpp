#include "picture/match_rule.h"

namespace qirvo {

bool pixelMatches(ColourValue pixel, ColourValue key, double threshold) {
  const int pixelChannels[] = {redOf(pixel), greenOf(pixel), blueOf(pixel)};
  const int keyChannels[] = {redOf(key), greenOf(key), blueOf(key)};
  for (int i = 0; i < 3; ++i) {
    const int p = pixelChannels[i];
    const int k = keyChannels[i];
    if (p == 0 && k == 0) continue;
    const double ratio = p < k ? static_cast<double>(p) / k : static_cast<double>(k) / p;
    if (threshold - ratio > 0.0000001) return false;
  }
  return true;
}

}  // namespace qirvo
