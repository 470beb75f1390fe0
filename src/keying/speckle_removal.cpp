#include "keying/speckle_removal.h"

#include <array>
#include <vector>

#include "keying/live_pixel_reader.h"
#include "state/app_context.h"

namespace qirvo {

namespace {

SpeckleMode currentMode(const Control& modeList) {
  return speckleModeOfItem(modeList.currentIndex());
}

}  // namespace

void startSpeckleRemoval(AppContext& app) {
  startWorker([&app](std::stop_token stop) { runSpeckleRemoval(stop, app); },
              &app.state().despeckleThread);
}

void runSpeckleRemoval(std::stop_token stop, AppContext& app) {
  const MainWindowControls& ui = app.mainControls();
  Canvas& output = ui.output.canvas;
  const Control& modeList = ui.speckleMode;
  const Control& picker = ui.background;
  const LivePixelReader reader(output);

  std::vector<Point> found;
  if (currentMode(modeList) != SpeckleMode::Off) {
    // The scan runs one past the last column and line: there the pixel reads as black, so
    // with a black background the neighbour beyond the edge counts as background.
    const int height = output.height();
    for (int y = 1; y <= height; ++y) {
      const int width = output.width();
      for (int x = 1; x <= width; ++x) {
        if (stop.stop_requested()) return;
        const auto v = reader.getPixels(
            std::array<Point, 5>{{{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}});
        if (v[0] == picker.colour()) continue;
        int background = 0;
        for (std::size_t i = 1; i < v.size(); ++i)
          if (v[i] == picker.colour()) ++background;
        // Each position is collected at most once, even if the mode changes in between.
        // The mode is read for each of its two tests, as the list may change in between.
        if ((currentMode(modeList) == SpeckleMode::AllFourNeighbours &&
             isSpeckle(SpeckleMode::AllFourNeighbours, background)) ||
            (currentMode(modeList) == SpeckleMode::ThreeNeighbours &&
             isSpeckle(SpeckleMode::ThreeNeighbours, background)))
          found.push_back({x, y});
      }
    }
  }
  for (const Point p : found) {
    if (stop.stop_requested()) return;
    output.drawPoint(p.x, p.y, picker.colour());
  }
}

}  // namespace qirvo
