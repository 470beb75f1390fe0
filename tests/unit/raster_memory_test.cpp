#include <gtest/gtest.h>

#include "picture/raster.h"

namespace qirvo {
namespace {

TEST(RasterMemory, AFreedScreenfulIsKeptForTheNextOfItsSizeOnly) {
  Raster::keepOneFreed(64 * 48 * 4);
  const std::uint32_t* store = nullptr;
  {
    Raster screen = Raster::unfilled(64, 48);
    screen.fill(kBlack);
    store = screen.data();
  }
  // While kept, the store is nobody else's: other sizes get memory of their own.
  const Raster other = Raster::unfilled(32, 32);
  EXPECT_NE(other.data(), store);
  // The next raster of the size takes it, with its own pixels, not the freed ones.
  const Raster next(64, 48, kWhite);
  EXPECT_EQ(next.data(), store);
  EXPECT_EQ(next, Raster(64, 48, kWhite));
  // Only one is kept.
  const Raster copy = next;
  EXPECT_NE(copy.data(), store);
  Raster::keepOneFreed(0);
}

}  // namespace
}  // namespace qirvo
