// A running pass reads the threshold, "去背景", the background colour and the speckle mode
// anew at every use, so a change made while it runs takes effect from the next pixel on.
// Each test changes one setting while the pass waits between two of its reads, then
// checks that the pixels the pass handled split into those before the change, handled by
// the old setting, and those after it, handled by the new one. A pass that read a setting
// once and kept it shows no such split and fails.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scenario_fixture.h"

namespace qirvo {
namespace {

using LiveSettings = ScenarioTest;

const ColourValue kKeyColour = makeColour(200, 200, 200);
const ColourValue kPlain = makeColour(100, 100, 100);  // each channel half the key's
const ColourValue kRed = makeColour(255, 0, 0);
const ColourValue kGreen = makeColour(0, 255, 0);

// How many positions, in the order a pass met them, show each colour of `phases` in turn:
// the first ones the first colour, then the second, and so on, each run possibly empty.
// None when the positions do not follow that order.
std::optional<std::vector<std::size_t>> phasesOf(const std::vector<Point>& inScanOrder,
                                                 const Canvas& canvas,
                                                 const std::vector<ColourValue>& phases) {
  std::vector<std::size_t> counts(phases.size(), 0);
  std::size_t phase = 0;
  for (const Point p : inScanOrder) {
    const ColourValue c = canvas.pixel(p.x, p.y);
    while (phase < phases.size() && phases[phase] != c) ++phase;
    if (phase == phases.size()) return std::nullopt;
    ++counts[phase];
  }
  return counts;
}

TEST_F(LiveSettings, TheColourKeyPassReadsItsSettingsForEveryPixel) {
  // A 100 x 100 capture in one plain colour, the key colour only at (0, 0), which the
  // pass never examines: threshold 1.0 matches no examined pixel, 0.4 every one.
  sim.desktop().fillRect({0, 0, 100, 100}, kPlain);
  sim.desktop().set(0, 0, kKeyColour);
  captureRegion({0, 0, 100, 100});
  std::vector<Point> examined;
  for (int y = 1; y <= 99; ++y)
    for (int x = 1; x <= 99; ++x) examined.push_back({x, y});

  Control& threshold = control("组合框_相识度");
  Control& removeBackground = control("选择框_去背景");
  Control& picker = control("颜色选择器_背景");
  Control& progress = control("标签_制作透明图片进度");
  struct Case {
    const char* what;
    std::function<void()> before;
    std::function<void()> change;
    ColourValue handledBefore, handledAfter;
  };
  const Case cases[] = {
      {"threshold 1.0 to 0.4: from no match to every pixel kept",
       [&] {
         threshold.setText("1.0");
         removeBackground.setChecked(false);
       },
       [&] { threshold.setText("0.4"); }, kBlack, kPlain},
      {"去背景 on: unmatched pixels are copied from then on",
       [&] {
         threshold.setText("1.0");
         removeBackground.setChecked(false);
       },
       [&] { removeBackground.setChecked(true); }, kBlack, kPlain},
      {"background colour red to green: matches take the new colour",
       [&] {
         threshold.setText("0.4");
         removeBackground.setChecked(true);
         picker.setColour(kRed);
       },
       [&] { picker.setColour(kGreen); }, kRed, kGreen},
  };
  const Canvas& source = canvas("画板2");
  Control& sourceControl = control("画板2");
  const Point pointer = sim.toScreen(app.mainWindow(), sourceControl, {0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool changedMidPass = false;
    // Many tries: a loaded machine may hold the test back for longer than a whole pass.
    for (int attempt = 0; attempt < 200 && !changedMidPass; ++attempt) {
      c.before();
      progress.setText("");
      // The pass waits for 画板2 at each pixel read. Started while the test holds it, it
      // runs only in the short gaps left to it; in the first gap after it has surely
      // handled some pixels, and before it ends, the setting changes. Its caption tells:
      // "0%" may stand before the first pixel's setting was read, "1%" is a hundred pixels
      // on.
      sim.pointer().moveTo(pointer);
      source.withShown([&](const Raster&) { pressLeft(sourceControl, {0, 0}); });
      bool ended = false;
      while (!changedMidPass && !ended) {
        // A spin, not a sleep: a sleep on Windows lasts a whole timer tick, in which the
        // pass could run to its end.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
        source.withShown([&](const Raster&) {
          const std::string text = progress.text();
          if (text == "100%") {
            ended = true;
          } else if (!text.empty() && text != "0%") {
            c.change();
            changedMidPass = true;
          }
        });
      }
      finishPasses();
    }
    ASSERT_TRUE(changedMidPass) << "every pass ended before the change could be made";
    const auto counts = phasesOf(examined, canvas("画板3"), {c.handledBefore, c.handledAfter});
    ASSERT_TRUE(counts.has_value()) << "the pixels do not split into before and after the change";
    EXPECT_GT((*counts)[0], 0u) << "the change reached pixels handled before it";
    EXPECT_GT((*counts)[1], 0u) << "the pass kept the old setting to its end";
  }
}

TEST_F(LiveSettings, TheSpecklePassReadsModeAndColourAtEveryUse) {
  // Lone white pixels on 画板3 (100 x 100, black): each has four black neighbours.
  Canvas& output = canvas("画板3");
  Control& modeList = control("组合框_去杂色");
  Control& picker = control("颜色选择器_背景");
  std::vector<Point> speckles;
  for (int y = 2; y < 100; y += 4)
    for (int x = 2; x < 100; x += 4) speckles.push_back({x, y});

  struct Case {
    const char* what;
    std::function<void()> change;
    // The colours of the speckles in scan order, phase after phase; the last is that of
    // speckles met after the change.
    std::vector<ColourValue> phases;
  };
  const Case cases[] = {
      // Collected before the change and removed; met after it and left.
      {"mode 去杂点1 to off", [&] { modeList.setCurrentIndex(0); }, {kBlack, kWhite}},
      // Collected while black was the background and repainted in the colour of that
      // moment (black before the change, red after it); met after the change, when black
      // no longer counts as background, and left white.
      {"background colour black to red", [&] { picker.setColour(kRed); }, {kBlack, kRed, kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // How long to let the pass run before the change: its pace is not known, so the gap
    // is found by halving and doubling until the change lands inside the scan. Tries
    // alternate between two ways of waiting, each with a gap of its own:
    // - a busy spin, for when the pass runs on another core: a sleep on Windows lasts at
    //   least a timer tick (1 to 16 ms), longer than a whole scan;
    // - a spin that yields, for when the pass waits for the test's own core, which a busy
    //   spin would hold until the scheduler takes it away, mostly after the whole scan.
    // Tries go on for a while: on a loaded machine only some of them land inside the scan.
    std::chrono::microseconds gaps[2] = {std::chrono::microseconds(200),
                                         std::chrono::microseconds(200)};
    bool changedInScan = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int attempt = 0; !changedInScan && std::chrono::steady_clock::now() < giveUp; ++attempt) {
      auto& gap = gaps[attempt % 2];
      const bool yielding = attempt % 2 == 1;
      output.clear();
      picker.setColour(kBlack);
      for (const Point p : speckles) output.drawPoint(p.x, p.y, kWhite);
      // Started while the test holds 画板3, the pass waits for it; it runs in the gap.
      output.withShown([&](const Raster&) { choose("组合框_去杂色", 1); });
      const auto until = std::chrono::steady_clock::now() + gap;
      while (std::chrono::steady_clock::now() < until)
        if (yielding) std::this_thread::yield();
      output.withShown([&](const Raster&) { c.change(); });
      finishPasses();
      const auto counts = phasesOf(speckles, output, c.phases);
      ASSERT_TRUE(counts.has_value()) << "the speckles do not split into before and after";
      const std::size_t metAfter = counts->back();
      if (metAfter == speckles.size())
        gap = std::min(gap * 2, std::chrono::microseconds(100000));  // before the scan began
      else if (metAfter == 0)
        gap = std::max(gap / 2, std::chrono::microseconds(1));  // after it, or never taken up
      else
        changedInScan = true;
    }
    EXPECT_TRUE(changedInScan) << "no change made during the scan took effect in it";
  }
}

}  // namespace
}  // namespace qirvo
