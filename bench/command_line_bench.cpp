// The command line's passes on full-screen pictures: `find` of a 103 x 103 template on a
// desktop-like 1920 x 1080 screen (also at a threshold of 0, where everything matches) and on
// an adversarial one-colour screen, and `key --full`.
// Each benchmark first checks its answer against the plain reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "cli/key_picture.h"
#include "cli/template_search.h"
#include "desktop_picture.h"
#include "picture/key_rule.h"
#include "picture/match_rule.h"

namespace qirvo {
namespace {

Raster crop(const Raster& from, Rect r) {
  Raster out(r.width(), r.height());
  out.blit(from, r.left, r.top, r.width(), r.height(), 0, 0);
  return out;
}

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark answer wrong: %s\n", what);
    std::abort();
  }
}

void findTypical(benchmark::State& state, double threshold) {
  static const Raster screen = bench::desktopPicture();
  static const Raster templ = crop(screen, bench::kTemplateRect);
  const SearchSettings s{threshold, kBlack};
  const auto found = findTemplate(screen, templ, s);
  require(found == findTemplateNaive(screen, templ, s), "typical find differs from the naive one");
  require(!found.empty(), "typical template not found");
  for (auto _ : state) benchmark::DoNotOptimize(findTemplate(screen, templ, s));
  state.counters["matches"] = static_cast<double>(found.size());
}
BENCHMARK_CAPTURE(findTypical, exact, 1.0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(findTypical, threshold_0_9, 0.9)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// At a threshold of 0 every colour matches every other: the template matches at each of
// the 1.8 million places it fits, which the search answers without comparing a pixel.
void BM_FindThresholdZero(benchmark::State& state) {
  static const Raster screen = bench::desktopPicture();
  static const Raster templ = crop(screen, bench::kTemplateRect);
  const SearchSettings s{0.0, kBlack};
  const std::size_t places = static_cast<std::size_t>(screen.width() - templ.width() + 1) *
                             (screen.height() - templ.height() + 1);
  require(findTemplate(screen, templ, s).size() == places, "threshold 0 missed places");
  const Raster small = crop(screen, {0, 0, 160, 120});
  const Raster smallTemplate = crop(screen, {10, 10, 30, 25});
  require(findTemplate(small, smallTemplate, s) == findTemplateNaive(small, smallTemplate, s),
          "threshold 0 differs from the naive search");
  for (auto _ : state) benchmark::DoNotOptimize(findTemplate(screen, templ, s));
}
BENCHMARK(BM_FindThresholdZero)->Unit(benchmark::kMillisecond);

// The naive search on the same pair, for the ratio.
void BM_FindTypicalNaive(benchmark::State& state) {
  static const Raster screen = bench::desktopPicture();
  static const Raster templ = crop(screen, bench::kTemplateRect);
  for (auto _ : state) benchmark::DoNotOptimize(findTemplateNaive(screen, templ, {1.0, kBlack}));
}
BENCHMARK(BM_FindTypicalNaive)->Unit(benchmark::kMillisecond)->Iterations(3);

// A screen of one colour and a template that matches it everywhere but in its last pixel.
// The plain search compares all 10,609 pixels at each of 1.8 million positions.
void findAdversarial(benchmark::State& state, double threshold) {
  const ColourValue colour = makeColour(200, 100, 50);
  static const Raster screen(1920, 1080, colour);
  Raster templ(103, 103, colour);
  // Within 0.9 of the colour in every channel, so only the last pixel fails at 0.9 too.
  templ.set(102, 102, threshold < 1.0 ? makeColour(120, 100, 50) : makeColour(201, 100, 50));
  const SearchSettings s{threshold, kBlack};
  require(findTemplate(screen, templ, s).empty(), "adversarial template found");
  // On a smaller screen of the same colour the naive search can be run in full.
  const Raster small(240, 160, colour);
  require(findTemplate(small, templ, s) == findTemplateNaive(small, templ, s),
          "adversarial find differs from the naive one");
  const Raster shorter = crop(templ, {0, 0, 103, 102});
  require(findTemplate(small, shorter, s) == findTemplateNaive(small, shorter, s),
          "one-colour find differs from the naive one");
  for (auto _ : state) benchmark::DoNotOptimize(findTemplate(screen, templ, s));
}
BENCHMARK_CAPTURE(findAdversarial, exact, 1.0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(findAdversarial, threshold_0_9, 0.9)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// key --full: every pixel of a 1920 x 1080 picture, remove the background.
void keyFull(benchmark::State& state, double threshold) {
  static const Raster picture = bench::desktopPicture();
  KeySettings s;
  s.key = kWhite;
  s.threshold = threshold;
  s.mode = KeyMode::RemoveBackground;
  s.background = makeColour(255, 0, 255);
  s.extent = KeyExtent::Full;
  // The reference: the match rule itself, pixel by pixel.
  Raster expected(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      expected.set(x, y,
                   *keyedColour(picture.at(x, y),
                                keyMatchOf(pixelMatches(picture.at(x, y), s.key, threshold)),
                                s.mode, s.background));
  require(keyPicture(picture, s) == expected, "key --full differs from the match rule");
  for (auto _ : state) benchmark::DoNotOptimize(keyPicture(picture, s));
}
BENCHMARK_CAPTURE(keyFull, exact, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keyFull, threshold_0_9, 0.9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qirvo
