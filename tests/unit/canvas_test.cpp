/*
 * Unit tests for Canvas in isolation: background colour and background picture, persistent versus
 * transient stores, top-left versus tiled placement, resizing, Win32-style rectangles, block
 * copies and the dirty area. Pictures are checked as encoded bytes through getPicture, PixelReader
 * or pixel(). Several tests depend on clear() restoring only the background, so drawing and block
 * copies count as foreground.
 */
#include "toolkit/canvas.h"

#include <gtest/gtest.h>

#include <set>

#include "picture/pixel_reader.h"

namespace qirvo {
namespace {

const ColourValue kRed = makeColour(255, 0, 0);
const ColourValue kBlue = makeColour(0, 0, 255);

TEST(Canvas, ResizeKeepsTopLeftAndShowsBackgroundInNewArea) {
  // Shrinking to 53 x 53 drops (60, 60) but keeps (10, 10). Growing back fills the lost area with
  // the blue background rather than the old red pixel.
  Canvas c(100, 100, CanvasStore::Persistent);
  c.setBackgroundColour(kBlue);
  c.drawPoint(10, 10, kRed);
  c.drawPoint(60, 60, kRed);
  c.setSize(53, 53);
  EXPECT_EQ(c.pixel(10, 10), kRed);
  c.setSize(100, 100);
  EXPECT_EQ(c.pixel(10, 10), kRed);
  EXPECT_EQ(c.pixel(60, 60), kBlue);  // cut off, then grown back as background
  PixelReader r;
  ASSERT_TRUE(r.load(c.getPicture()));
  EXPECT_EQ(r.getPixel(10, 10), kRed);
  EXPECT_EQ(r.getPixel(99, 99), kBlue);
}

TEST(Canvas, BackgroundColourRules) {
  Canvas c(20, 20, CanvasStore::Persistent);
  c.drawPoint(5, 5, kRed);
  // The default background is black, so setting black again changes nothing.
  c.setBackgroundColour(kBlack);  // unchanged: drawing stays
  EXPECT_EQ(c.pixel(5, 5), kRed);
  c.setBackgroundColour(kWhite);  // changed: plain in the new colour
  EXPECT_EQ(c.pixel(5, 5), kWhite);
  c.drawPoint(7, 7, kRed);
  c.clear();
  EXPECT_EQ(c.pixel(7, 7), kWhite);
}

// The 3 x 2 picture sits at the top-left over the blue colour, so (2, 1) is red and (3, 1) is
// already blue.
TEST(Canvas, BackgroundPictureOverColourAndTransientReads) {
  Raster pic(3, 2, kRed);
  Canvas transient(5, 4, CanvasStore::Transient);
  transient.setBackgroundColour(kBlue);
  transient.setBackgroundPicture(encodePicture(pic));
  EXPECT_EQ(transient.pixel(2, 1), kRed);
  EXPECT_EQ(transient.pixel(3, 1), kBlue);
  EXPECT_EQ(transient.pixel(5, 0), kBlack);  // outside the canvas
  // A transient canvas keeps drawing off its stored image, so getPicture still reports the red
  // background at (0, 0).
  transient.drawPoint(0, 0, kWhite);         // on the screen only
  PixelReader r;
  ASSERT_TRUE(r.load(transient.getPicture()));
  EXPECT_EQ(r.getPixel(0, 0), kRed);
  transient.setSize(0, 4);
  EXPECT_TRUE(transient.getPicture().empty());

  // With tiling, the 2 x 2 picture repeats: (4, 2) maps to (0, 0) and is red, while (5, 2) maps to
  // (1, 0) and is blue.
  Canvas tiled(7, 5, CanvasStore::Persistent, CanvasPlacement::Tiled);
  Raster two(2, 2, kBlue);
  two.set(0, 0, kRed);
  tiled.setBackgroundPicture(encodePicture(two));
  EXPECT_EQ(tiled.pixel(4, 2), kRed);
  EXPECT_EQ(tiled.pixel(5, 2), kBlue);
}

// A picture of the canvas's own size is the image until the first drawing: every drawing
// operation must leave the picture itself alone, so that clear() and later reads still
// find the background.
TEST(Canvas, PictureOfTheCanvasSizeStaysTheBackgroundThroughDrawing) {
  Raster pic(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) pic.set(x, y, makeColour(x * 40, y * 60, 7));
  using Op = void (*)(Canvas&, Canvas&);
  const Op ops[] = {
      [](Canvas& c, Canvas&) { c.drawPoint(2, 1, kRed); },
      [](Canvas& c, Canvas&) { c.drawRectangle(1, 1, 4, 3); },
      [](Canvas& c, Canvas&) { c.copyBlockFrom(c, 0, 0, 2, 2, 3, 1); },
      [](Canvas& c, Canvas& other) { c.copyBlockFrom(other, 0, 0, 3, 3, 1, 1); },
  };
  // Each operation runs under both placements. The other canvas checks that a copy source is never
  // modified.
  for (const Op& op : ops) {
    for (CanvasPlacement placement : {CanvasPlacement::TopLeft, CanvasPlacement::Tiled}) {
      Canvas c(6, 4, CanvasStore::Persistent, placement);
      c.setBackgroundPicture(pic);
      Canvas other(6, 4, CanvasStore::Persistent);
      other.setBackgroundPicture(encodePicture(Raster(6, 4, kBlue)));
      EXPECT_EQ(c.getPicture(), encodePicture(pic));
      EXPECT_EQ(other.getPicture(), encodePicture(Raster(6, 4, kBlue)));
      op(c, other);
      EXPECT_NE(c.getPicture(), encodePicture(pic));
      EXPECT_EQ(other.getPicture(), encodePicture(Raster(6, 4, kBlue)));  // source untouched
      c.clear();
      EXPECT_EQ(c.getPicture(), encodePicture(pic));
      // Drawn on, then resized: the drawing's top-left part stays, the rest is picture.
      op(c, other);
      const ColourValue kept = c.pixel(1, 1);
      // Shrinking to 3 x 3 keeps (1, 1) from the drawing. Regrowing shows the picture again at (5,
      // 3).
      c.setSize(3, 3);
      c.setSize(6, 4);
      EXPECT_EQ(c.pixel(1, 1), kept);
      EXPECT_EQ(c.pixel(5, 3), pic.at(5, 3));
    }
  }
  // Prepared for drawing early: the same pixels, and the picture stays the background.
  {
    Canvas c(6, 4, CanvasStore::Persistent);
    c.setBackgroundPicture(pic);
    // prepareForDrawing must not change the pixels, and it must not turn the picture into
    // foreground that clear() would keep.
    c.prepareForDrawing();
    EXPECT_EQ(c.getPicture(), encodePicture(pic));
    c.drawPoint(0, 0, kRed);
    c.clear();
    EXPECT_EQ(c.getPicture(), encodePicture(pic));
  }
  // Nothing drawn: a resize shows the picture at the new size too.
  Canvas c(6, 4, CanvasStore::Persistent);
  c.setBackgroundPicture(pic);
  // At 8 x 5, (5, 3) still lies within the 6 x 4 picture, while (7, 4) falls outside it and shows
  // the black default colour.
  c.setSize(8, 5);
  EXPECT_EQ(c.pixel(5, 3), pic.at(5, 3));
  EXPECT_EQ(c.pixel(7, 4), kBlack);
  c.setSize(6, 4);
  EXPECT_EQ(c.getPicture(), encodePicture(pic));
}

// Even a 0 x 0 persistent canvas encodes a 1 x 1 image, read from the BMP width and height fields.
TEST(Canvas, PersistentImageIsAtLeastOnePixel) {
  Canvas c(0, 0, CanvasStore::Persistent);
  PictureBytes p = c.getPicture();
  EXPECT_EQ(readLe32(p, 18), 1);
  EXPECT_EQ(readLe32(p, 22), 1);
}

// Set of pixels equal to `colour` as "x,y" strings, for compact expectations.
std::set<std::pair<int, int>> pixelsOf(const Canvas& c, ColourValue colour) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.pixel(x, y) == colour) out.insert({x, y});
  return out;
}

// Right and bottom edges are exclusive and corners may come in either order. For example, (10,
// 10)-(20, 20) is a 10 x 10 square: 36 outline pixels and 8 x 8 = 64 inside. A zero-width
// rectangle draws nothing. For (-2, -2)-(2, 2), only x and y in 0..1 are visible: three outline
// pixels and one filled pixel.
TEST(Canvas, RectangleFollowsWin32PixelRules) {
  struct Case {
    int x1, y1, x2, y2;
    BrushStyle brush;
    int outline;  // pixels in the pen colour
    int filled;   // pixels in the brush colour
  };
  for (const Case& t :
       {Case{10, 10, 20, 20, BrushStyle::Hollow, 36, 0},
        Case{20, 20, 10, 10, BrushStyle::Hollow, 36, 0},
        Case{10, 10, 20, 20, BrushStyle::Solid, 36, 64},
        Case{8, 8, 12, 12, BrushStyle::Solid, 12, 4}, Case{5, 5, 5, 9, BrushStyle::Solid, 0, 0},
        Case{-2, -2, 2, 2, BrushStyle::Solid, 3, 1}}) {
    Canvas c(40, 40, CanvasStore::Persistent);
    c.setPenColour(kRed);
    c.setBrushColour(kBlue);
    c.setBrushStyle(t.brush);
    c.drawRectangle(t.x1, t.y1, t.x2, t.y2);
    EXPECT_EQ(pixelsOf(c, kRed).size(), static_cast<std::size_t>(t.outline)) << t.x1 << "," << t.y1;
    EXPECT_EQ(pixelsOf(c, kBlue).size(), static_cast<std::size_t>(t.filled)) << t.x1 << "," << t.y1;
  }
  Canvas c(40, 40, CanvasStore::Persistent);
  c.setPenColour(kRed);
  c.drawRectangle(10, 10, 20, 20);
  EXPECT_EQ(c.pixel(10, 19), kRed);
  EXPECT_EQ(c.pixel(19, 10), kRed);
  EXPECT_EQ(c.pixel(20, 10), kBlack);
  EXPECT_EQ(c.pixel(10, 20), kBlack);
}

TEST(Canvas, CopyBlockAndClearRestoresOnlyTheBackground) {
  Canvas clean(30, 30, CanvasStore::Persistent);
  clean.setBackgroundColour(kWhite);
  Canvas overlay(30, 30, CanvasStore::Persistent);
  overlay.setBackgroundColour(kBlue);
  // Copies an 8 x 8 block at (11, 11), so (18, 18) is its last pixel and (19, 19) stays blue.
  overlay.copyBlockFrom(clean, 11, 11, 8, 8, 11, 11);
  EXPECT_EQ(overlay.pixel(11, 11), kWhite);
  EXPECT_EQ(overlay.pixel(18, 18), kWhite);
  EXPECT_EQ(overlay.pixel(19, 19), kBlue);
  // A zero width means no area, so nothing is copied.
  overlay.copyBlockFrom(clean, 0, 0, 0, 5, 0, 0);  // no area: nothing
  EXPECT_EQ(overlay.pixel(0, 0), kBlue);
  overlay.clear();
  EXPECT_EQ(overlay.pixel(11, 11), kBlue);
  EXPECT_TRUE(pixelsOf(overlay, kWhite).empty());
}

TEST(Canvas, DirtyAreaCoversChanges) {
  Canvas c(50, 50, CanvasStore::Persistent);
  // This call discards whatever dirty area construction left, so the next result covers only the
  // two points.
  c.takeDirty();
  c.drawPoint(3, 4, kRed);
  c.drawPoint(10, 12, kRed);
  // The bounding box of (3, 4) and (10, 12), exclusive at the right and bottom.
  EXPECT_EQ(c.takeDirty(), (Rect{3, 4, 11, 13}));
  EXPECT_TRUE(c.takeDirty().isEmpty());
  c.clear();
  // clear() marks dirty only the area that had been drawn, not the whole 50 x 50 canvas.
  EXPECT_EQ(c.takeDirty(), (Rect{3, 4, 11, 13}));
}

}  // namespace
}  // namespace qirvo
