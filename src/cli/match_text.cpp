/*
 * Formats the answers of find and check as text lines or as JSON. scoreText turns a
 * passing-of-total count into at most six cut decimals, and every score shown goes through it. The
 * check formatters take positions in the picture's own coordinates and add `origin` to each;
 * placeLine prints positions as given. Strings are built by appending through cat to avoid chains
 * of "literal" + string.
 */
#include "cli/match_text.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qirvo {

namespace {

// Texts put together by appending: GCC 12 warns (falsely) of overlapping copies in chains
// of "literal" + string.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) out.append(p);
  return out;
}

std::string number(int v) {
  return std::to_string(v);
}

Point moved(Point p, Point by) {
  return {p.x + by.x, p.y + by.y};
}

std::string jsonPoint(Point p) {
  // Leaves the JSON object open so callers can append more fields and the closing brace.
  return "{\"x\":" + number(p.x) + ",\"y\":" + number(p.y);
}

std::string jsonRect(Rect r) {
  return jsonPoint({r.left, r.top}) + ",\"width\":" + number(r.width()) +
         ",\"height\":" + number(r.height()) + "}";
}

std::string rectText(Rect r) {
  return number(r.left) + "," + number(r.top) + "," + number(r.width()) + "," + number(r.height());
}

// The margin is the share of template pixels the rival misses: a rival passing 90 of 100 pixels
// gives 10 of 100, printed "0.1". It reads r.rival without a check, so callers only use it when a
// rival is present.
std::string marginText(const CheckReport& r) {
  ScoredMatch margin = *r.rival;
  margin.passing = margin.total - margin.passing;
  return scoreText(margin);
}

}  // namespace

std::string scoreText(const ScoredMatch& m) {
  // This also covers a total of zero with nothing passing, which returns "1.0" before the
  // division.
  if (m.passing >= m.total) return "1.0";
  // Whole millionths, cut: passing * 10^6 / total in integers, so no rounding lifts it.
  const std::int64_t micro = static_cast<std::int64_t>(m.passing) * 1000000 / m.total;
  std::string digits = std::to_string(micro);
  // Pads to six digits so small shares keep their place: 1 of 1000 gives 1000, padded "001000",
  // trimmed to "0.001"; a result of 0 trims to "0", giving "0.0".
  digits.insert(0, 6 - digits.size(), '0');
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return cat({"0.", digits});
}

std::string placeLine(const ScoredMatch& m, PlaceStyle style) {
  switch (style) {
    case PlaceStyle::Position:
      return number(m.at.x) + " " + number(m.at.y) + "\n";
    case PlaceStyle::WithScore:
      return number(m.at.x) + " " + number(m.at.y) + " " + scoreText(m) + "\n";
    case PlaceStyle::Json:
      break;
  }
  return jsonPoint(m.at) + ",\"score\":" + scoreText(m) + "}\n";
}

std::string checkText(const CheckReport& r, Point origin) {
  std::string t = cat({"places: ", std::to_string(r.placeCount)});
  if (!r.places.empty()) {
    t += " at";
    for (const Point p : r.places) {
      const Point q = moved(p, origin);
      t += cat({" ", number(q.x), ",", number(q.y)});
    }
    // places may list fewer positions than placeCount; " ..." marks the ones left out.
    if (r.placeCount > r.places.size()) t += " ...";
  }
  t += "\n";
  if (r.rival) {
    const Point q = moved(r.rival->at, origin);
    t += cat({"rival: ", scoreText(*r.rival), " at ", number(q.x), ",", number(q.y)});
    if (r.placeCount == 0)
      t += " (the closest place)";
    else
      t += cat({" (margin ", marginText(r), ")"});
    t += "\n";
  } else if (r.placeCount <= r.places.size()) {
    t += "rival: none (no place elsewhere shares a sixteenth of the template pixel for pixel)\n";
  } else {
    t += "rival: not looked for among so many places\n";
  }
  t += std::string("unique: ") + (r.unique() ? "yes" : "no") + "\n";
  // A unique template gets no crop lines at all.
  if (r.unique()) return t;
  if (r.crop) {
    // The crop's place on the screen is taken from the rival's position, shifted by origin, so
    // this line reads rival without a check.
    const Rect c = r.crop->moved(moved(r.rival->at, origin));
    t += cat({"crop: ", rectText(*r.crop), " of the template (found once, at ", number(c.left), ",",
              number(c.top), ")\n"});
  } else if (r.placeCount > 1) {
    t += "crop: none (every part of the template is found wherever the whole is)\n";
  } else {
    t += "crop: none found\n";
  }
  if (r.screenCrop)
    t += cat({"screen crop: ", rectText(r.screenCrop->moved(origin)),
              " (found once; it holds the template's first place)\n"});
  return t;
}

std::string checkJson(const CheckReport& r, Point origin) {
  std::string t = "{\"places\":[";
  for (std::size_t i = 0; i < r.places.size(); ++i)
    t += cat({i ? "," : "", jsonPoint(moved(r.places[i], origin)), "}"});
  t += cat({"],\"place_count\":", std::to_string(r.placeCount)});
  t += std::string(",\"unique\":") + (r.unique() ? "true" : "false");
  t += ",\"rival\":";
  if (r.rival) {
    t += jsonPoint(moved(r.rival->at, origin)) + ",\"score\":" + scoreText(*r.rival) + "}";
  } else {
    t += "null";
  }
  // A margin only exists against found places; with no place, the rival is just the closest place
  // and margin is null.
  t += cat({",\"margin\":", r.rival && r.placeCount > 0 ? marginText(r) : "null"});
  t += cat({",\"crop\":", r.crop ? jsonRect(*r.crop) : "null"});
  t += cat({",\"screen_crop\":", r.screenCrop ? jsonRect(r.screenCrop->moved(origin)) : "null"});
  return t + "}\n";
}

}  // namespace qirvo
