#pragma once
#include <optional>

#include "picture/colour_value.h"

namespace qirvo {

// What the colour-key pass does with the pixels close to the key ("去背景" checked or not).
enum class KeyMode {
  KeepMatching,      // only the pixels close to the key are painted, in their own colour
  RemoveBackground,  // the pixels close to the key take the background colour, others stay
};

// The window's pass looks at no more than the 100 x 100 pixels that its holder shows, and
// its output is three pixels wider and higher than the capture, up to 103.
inline constexpr int kKeyedSide = 100;
constexpr int keyedOutputSide(int captured) {
  return captured > kKeyedSide ? kKeyedSide + 3 : captured + 3;
}

// How an examined pixel stands to the key by the match rule.
enum class KeyMatch { Close, Far };
constexpr KeyMatch keyMatchOf(bool matches) {
  return matches ? KeyMatch::Close : KeyMatch::Far;
}

// The colour an examined pixel is painted with, or nothing when it is left alone.
constexpr std::optional<ColourValue> keyedColour(ColourValue pixel, KeyMatch match, KeyMode mode,
                                                 ColourValue background) {
  const bool close = match == KeyMatch::Close;
  if (mode == KeyMode::RemoveBackground) return close ? background : pixel;
  if (close) return pixel;
  return std::nullopt;
}

}  // namespace qirvo
