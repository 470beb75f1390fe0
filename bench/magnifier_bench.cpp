#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "backends/sim/sim_platform.h"
#include "toolkit/input.h"

namespace qirvo {
namespace {

// One tick of the open magnifier on a 1920 x 1080 screen: placement, the 20 x 20 screen
// read stretched onto the zoom, the crosshair, the pixel read, the readout and the swatch.
// The pointer alternates between two places so every tick changes what it shows.
void BM_MagnifierTick(benchmark::State& state) {
  SimPlatform sim(1920, 1080);
  Raster& d = sim.desktop();
  for (int y = 0; y < d.height(); ++y)
    for (int x = 0; x < d.width(); ++x) d.set(x, y, makeColour(x, y, x ^ y));
  App app(sim, std::filesystem::temp_directory_path());
  app.start();
  clickButton(app.mainWindow().control("按钮_放大镜"));
  Control& timer = app.magnifier().window().control("时钟1");
  int i = 0;
  for (auto _ : state) {
    sim.pointer().moveTo((++i & 1) ? Point{1500, 700} : Point{1501, 701});
    tickTimer(app.magnifier().window(), timer);
  }
}
BENCHMARK(BM_MagnifierTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qirvo
