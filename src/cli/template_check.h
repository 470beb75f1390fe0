#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "cli/scored_search.h"

namespace qirvo {

// What `check` tells of a template on one screen before a script relies on it.
struct CheckReport {
  // Where the template matches, in reading order (the first kListedPlaces of them), and how
  // many places there are in all.
  std::vector<Point> places;
  std::size_t placeCount = 0;
  // The best place elsewhere: overlapping no place where the template matches. With no
  // match at all, the place that comes closest. Only places that share at least one of the
  // template's tiles pixel for pixel are scored (see checkTemplate).
  std::optional<ScoredMatch> rival;
  // When the template does not match exactly once: the smallest part of it (in the
  // template's coordinates) that matches exactly once, at the rival's place. None exists
  // when it matches more than once: every part of it matches wherever the whole does.
  std::optional<Rect> crop;
  // When it matches more than once: the smallest piece of the screen around its first place
  // that matches nowhere else on this screen; none when the screen's edges come first.
  std::optional<Rect> screenCrop;
  bool unique() const { return placeCount == 1; }
};

inline constexpr std::size_t kListedPlaces = 100;
// The tiles of a 4 x 4 grid over the template lead to the rivals: a place that shares none
// of them pixel for pixel fails in each sixteenth of the template, and is not scored.
inline constexpr int kCheckTiles = 4;
// A tile found in more places than this (a plain area of the screen) leads nowhere.
inline constexpr std::size_t kTileSightings = 1000;
// Parts of the template tried for the crop, smallest first, before giving up.
inline constexpr int kCropTrials = 400;

CheckReport checkTemplate(const Raster& screen, const Raster& templ, const SearchSettings& rule,
                          std::optional<Rect> region);

}  // namespace qirvo
