#pragma once
#include <string>

#include "cli/scored_search.h"
#include "cli/template_check.h"

namespace qirvo {

// A score as find and check print it: "1.0" only for a match of every pixel; otherwise at
// most six decimals, cut (never rounded up, so 0.9999996 is not "1.0").
std::string scoreText(const ScoredMatch& m);

// One place of find: "x y", "x y score" (near matches) or a JSON object.
enum class PlaceStyle { Position, WithScore, Json };
std::string placeLine(const ScoredMatch& m, PlaceStyle style);

// The report of check: "name: value" lines, or one JSON object on one line.
std::string checkText(const CheckReport& report, Point origin);
std::string checkJson(const CheckReport& report, Point origin);

}  // namespace qirvo
