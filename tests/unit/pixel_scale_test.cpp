#include "toolkit/pixel_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qirvo {
namespace {

// The scales people pick (Windows' 125 % to 200 %, GNOME's and KDE's fractions) and one
// that no binary fraction holds.
const double kFactors[] = {1.0, 1.25, 1.5, 1.75, 2.0, 4.0 / 3.0, 2.5};

TEST(PixelScale, EveryDevicePixelBelongsToExactlyOneBlockOfWholeSize) {
  for (double f : kFactors) {
    const PixelScale s(f);
    for (int i = -20; i < 400; ++i) {
      const int size = s.start(i + 1) - s.start(i);
      EXPECT_GE(size, static_cast<int>(std::floor(f))) << f << " pixel " << i;
      EXPECT_LE(size, static_cast<int>(std::ceil(f))) << f << " pixel " << i;
      for (int d = s.start(i); d < s.start(i + 1); ++d)
        ASSERT_EQ(s.pixelAt(d), i) << f << " device pixel " << d;
    }
  }
}

TEST(PixelScale, LengthsAreTheLayoutTimesTheScaleRoundedHalfUp) {
  struct Case {
    double factor;
    int pixels;
    int device;
  };
  // MainWindow's client area and a 100-pixel canvas at 125, 150 and 175 %.
  const Case cases[] = {{1.25, 403, 504}, {1.5, 403, 605}, {1.75, 403, 705}, {1.5, 233, 350},
                        {1.25, 100, 125}, {1.5, 100, 150}, {1.75, 100, 175}, {2.0, 53, 106},
                        {1.5, 53, 80},    {1.0, 53, 53}};
  for (const Case& c : cases) EXPECT_EQ(PixelScale(c.factor).length(c.pixels), c.device);
  // A control at (1, 1): its first device pixel, as Qt and Windows put it.
  EXPECT_EQ(PixelScale(1.5).start(1), 2);
  EXPECT_EQ(PixelScale(1.25).start(1), 1);
  EXPECT_EQ(PixelScale(1.75).start(1), 2);
}

TEST(PixelScale, DpiAndFactorsOutOfRange) {
  EXPECT_EQ(PixelScale::ofDpi(96).factor(), 1.0);
  EXPECT_EQ(PixelScale::ofDpi(120).factor(), 1.25);
  EXPECT_EQ(PixelScale::ofDpi(144).factor(), 1.5);
  EXPECT_EQ(PixelScale::ofDpi(192).factor(), 2.0);
  // Never smaller than a device pixel, and nonsense counts as 100 %.
  for (double f : {0.5, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()})
    EXPECT_TRUE(PixelScale(f).isOne()) << f;
  for (int dpi : {0, 48, -96}) EXPECT_TRUE(PixelScale::ofDpi(dpi).isOne()) << dpi;
}

TEST(PixelScale, RectanglesToDeviceAndBack) {
  const PixelScale s(1.5);
  EXPECT_EQ(s.toDevice({1, 1, 101, 101}), (Rect{2, 2, 152, 152}));
  EXPECT_EQ(s.toDevice({200, 1, 300, 101}), (Rect{300, 2, 450, 152}));
  // Pixel 0 covers device pixels 0 and 1, pixel 1 device pixel 2, pixel 2 device 3 and 4.
  EXPECT_EQ(s.pixelsMeeting({3, 0, 5, 2}), (Rect{2, 0, 3, 1}));
  EXPECT_EQ(s.pixelsMeeting({1, 1, 4, 3}), (Rect{0, 0, 3, 2}));
  EXPECT_EQ(s.pixelsMeeting({0, 0, 0, 5}), (Rect{}));
  EXPECT_EQ(s.pixelAt(Point{-1, -2}), (Point{-1, -2}));
}

TEST(CanvasBlocks, ACanvasFillsItsPlaceOnTheWindowsLayoutPixels) {
  for (double f : kFactors) {
    const PixelScale s(f);
    for (const Point origin : {Point{0, 0}, Point{1, 1}, Point{200, 1}, Point{3, 7}}) {
      const CanvasBlocks blocks(s, origin);
      // The canvas covers exactly the device pixels of its layout rectangle.
      const Rect place = s.toDevice({origin.x, origin.y, origin.x + 53, origin.y + 100});
      EXPECT_EQ(blocks.deviceWidth(53), place.width()) << f;
      EXPECT_EQ(blocks.deviceHeight(100), place.height()) << f;
      // Each of its device pixels shows the picture pixel of the layout pixel it lies in,
      // and a block's device pixels are those of that picture pixel.
      for (int d = -3; d < blocks.deviceWidth(53) + 3; ++d) {
        const int px = blocks.pixelAt(Point{d, 0}).x;
        EXPECT_EQ(px + origin.x, s.pixelAt(place.left + d)) << f << " device " << d;
        const Rect block = blocks.toDevice({px, 0, px + 1, 1});
        EXPECT_TRUE(block.left <= d && d < block.right) << f << " device " << d;
      }
    }
  }
  // At 150 % a canvas at (1, 1) starts on device pixel 2 and its 100 pixels span 150.
  const CanvasBlocks at150(PixelScale(1.5), {1, 1});
  EXPECT_EQ(at150.deviceWidth(100), 150);
  EXPECT_EQ(at150.toDevice({0, 0, 1, 1}), (Rect{0, 0, 1, 1}));
  EXPECT_EQ(at150.toDevice({1, 1, 2, 2}), (Rect{1, 1, 3, 3}));
  EXPECT_EQ(at150.pixelAt(Point{2, 2}), (Point{1, 1}));  // the last device pixel of (1, 1)
}

TEST(CanvasBlocks, RenderShowsEachDevicePixelInItsPicturePixelsColour) {
  Raster picture(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) picture.set(x, y, makeColour(x * 30, y * 40, 200));
  const std::uint32_t outside = Raster::toWord(makeColour(1, 2, 3));
  for (double f : kFactors) {
    const CanvasBlocks blocks(PixelScale(f), {1, 3});
    // An area that starts inside and reaches past the picture's right and bottom edges.
    const Rect area{1, 2, blocks.deviceWidth(7) + 3, blocks.deviceHeight(5) + 2};
    const int stride = area.width() + 4;  // rows need not be packed
    std::vector<std::uint32_t> out(static_cast<std::size_t>(stride * area.height()), 0);
    blocks.render(picture, area, out.data(), stride, outside);
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) {
        const Point p = blocks.pixelAt(Point{area.left + x, area.top + y});
        const std::uint32_t want =
            picture.contains(p.x, p.y) ? Raster::toWord(picture.at(p.x, p.y)) : outside;
        ASSERT_EQ(out[static_cast<std::size_t>(y * stride + x)], want)
            << f << " device (" << area.left + x << "," << area.top + y << ")";
      }
  }
}

}  // namespace
}  // namespace qirvo
