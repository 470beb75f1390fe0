#include "magnifier/magnifier_rules.h"

#include <gtest/gtest.h>

namespace qirvo {
namespace {

TEST(MagnifierPlacement, TwoRulesInOrder) {
  struct Case {
    const char* what;
    Point mouse;
    int screenWidth;
    std::optional<Point> to;
  };
  const Case cases[] = {
      {"near the top-left: to the top-right", {100, 100}, 1280, Point{960, 0}},
      {"near the top-right: back to the top-left", {1100, 100}, 1280, Point{0, 0}},
      {"elsewhere: stays", {600, 500}, 1280, std::nullopt},
      {"x = width - 300 exactly: the second rule does not apply", {980, 100}, 1280, std::nullopt},
      {"one pixel further right it does", {981, 100}, 1280, Point{0, 0}},
      {"x = 299 still counts as near the top-left", {299, 299}, 1280, Point{960, 0}},
      {"y = 300 is not near the top", {100, 300}, 1280, std::nullopt},
      {"y = 300 on the right is not near either", {1200, 300}, 1280, std::nullopt},
      // Narrower than 600: both rules apply and the second decides.
      {"narrow screen, both apply", {250, 10}, 500, Point{0, 0}},
      {"narrow screen, only the first", {150, 10}, 500, Point{180, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(magnifierPlacement(c.mouse, c.mouse, c.screenWidth, 320), c.to) << c.what;
}

TEST(MagnifierPlacement, EachRuleReadsItsOwnPointer) {
  // The pointer moved between the two readings: the first rule saw it near the top-left,
  // the second near the top-right.
  EXPECT_EQ(magnifierPlacement({10, 10}, {1270, 10}, 1280, 320), (Point{0, 0}));
  EXPECT_EQ(magnifierPlacement({10, 10}, {600, 10}, 1280, 320), (Point{960, 0}));
}

TEST(MagnifierReadout, TwoUppercaseHexDigitsPerChannel) {
  struct Case {
    ColourValue colour;
    const char* text;
  };
  const Case cases[] = {
      {makeColour(1, 2, 3), "颜色:010203"},
      {makeColour(255, 0, 0), "颜色:FF0000"},
      {makeColour(0xAB, 0xCD, 0xEF), "颜色:ABCDEF"},
      {kWhite, "颜色:FFFFFF"},
      {kBlack, "颜色:000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(colourReadout(c.colour), c.text);
  // The swatch takes the colour value itself: red + green * 256 + blue * 65536.
  EXPECT_EQ(makeColour(1, 2, 3), 197121u);
}

// A 20 x 20 square with every pixel different, stretched onto the 200 x 200 zoom.
Raster distinctSquare() {
  Raster r(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) r.set(x, y, makeColour(x * 12 + 3, y * 11 + 7, (x * y) & 0xFF));
  return r;
}

TEST(MagnifierZoom, BlocksOfTenAndACrosshairOf38InvertedPixels) {
  Canvas zoom(200, 200, CanvasStore::Transient);
  zoom.setDrawMode(CanvasDrawMode::NotXor);
  const Raster square = distinctSquare();
  zoom.drawStretched(square, 0, 0, 200, 200);
  drawCrosshair(zoom);
  // A canvas that keeps no copy answers reads from its background: look at what it shows.
  Raster shown;
  zoom.withShown([&](const Raster& img) { shown = img; });
  int inverted = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const ColourValue zoomed = square.at(x / 10, y / 10);
      const bool onH = y == 105 && x >= 95 && x < 115;
      const bool onV = x == 105 && y >= 95 && y < 115;
      const ColourValue want = (onH != onV) ? (~zoomed & 0xFFFFFFu) : zoomed;
      ASSERT_EQ(shown.at(x, y), want) << x << "," << y;
      inverted += onH != onV;
    }
  }
  EXPECT_EQ(inverted, 38);
  // The pointer's pixel fills 100..109 both ways; the crossing keeps its colour.
  EXPECT_EQ(shown.at(105, 105), square.at(10, 10));
  EXPECT_EQ(shown.at(100, 100), square.at(10, 10));
  EXPECT_EQ(shown.at(99, 99), square.at(9, 9));
}

TEST(CanvasLines, CopyModeEndsBeforeTheEndPointAndStaysInside) {
  Canvas c(10, 10, CanvasStore::Persistent);
  c.setPenColour(kWhite);
  c.drawLine(2, 3, 6, 3);
  c.drawLine(8, 8, 8, 20);  // runs off the canvas: clipped, no fault
  for (int x = 0; x < 10; ++x) EXPECT_EQ(c.pixel(x, 3), (x >= 2 && x < 6) ? kWhite : kBlack);
  EXPECT_EQ(c.pixel(8, 9), kWhite);
  c.drawLine(-5, 0, 3, 0);
  EXPECT_EQ(c.pixel(0, 0), kWhite);
  EXPECT_EQ(c.pixel(3, 0), kBlack);
}

TEST(CanvasStretch, NearestPixelForAnyScale) {
  Raster src(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.set(x, y, makeColour(x * 100, y * 100, 0));
  Canvas c(8, 8, CanvasStore::Persistent);
  c.drawStretched(src, 1, 1, 6, 4);  // 2x both ways
  EXPECT_EQ(c.pixel(0, 0), kBlack);
  EXPECT_EQ(c.pixel(1, 1), src.at(0, 0));
  EXPECT_EQ(c.pixel(2, 2), src.at(0, 0));
  EXPECT_EQ(c.pixel(3, 2), src.at(1, 0));
  EXPECT_EQ(c.pixel(6, 4), src.at(2, 1));
  EXPECT_EQ(c.pixel(7, 5), kBlack);
  c.drawStretched(src, 5, 5, 30, 30);  // reaches past the edge: clipped
  EXPECT_EQ(c.pixel(7, 7), src.at(0, 0));
}

}  // namespace
}  // namespace qirvo
