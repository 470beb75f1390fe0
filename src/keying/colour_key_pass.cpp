/*
 * Starts and runs the colour-key pass. The start routine needs a captured picture, stops the
 * earlier keying and speckle-removal workers, clears the output unless the multi-colour box is
 * checked, and launches the worker. The worker sizes the output, keys against the pixel under the
 * pointer and walks the source through a LivePixelReader, drawing what keyedColour returns.
 */
#include "keying/colour_key_pass.h"

#include <algorithm>

#include "keying/live_pixel_reader.h"
#include "picture/key_rule.h"
#include "picture/numeric_text.h"
#include "state/app_context.h"
#include "state/messages.h"

namespace qirvo {

std::string progressCaption(int count, int total) {
  // Guards the division: a zero or negative total reads as finished.
  if (total <= 0) return "100%";
  // For example, count 1 of total 3 gives 33.33…, shown as "33%".
  const double percent = static_cast<double>(count) / static_cast<double>(total) * 100.0;
  return std::to_string(static_cast<int>(percent)) + "%";
}

void startColourKeyPass(AppContext& app) {
  AppState& state = app.state();
  const MainWindowControls& ui = app.mainControls();
  if (state.capturedPicture.empty()) {
    app.platform().dialogs().messageBox(kCaptureFirstMessage, MessageButtons::Ok);
    return;
  }
  state.transparentMade = true;
  // End the earlier passes before clearing: a pass still running after the clear would
  // leave its pixels on the fresh canvas, among the new pass's.
  stopWorker(state.keyingThread);
  stopWorker(state.despeckleThread);
  // With the box checked, the earlier pass's pixels stay and the new key adds to them.
  if (!ui.multiColour.checked()) ui.output.canvas.clear();
  // Stored in keyingThread, so the next start can stop this worker first.
  startWorker([&app](std::stop_token stop) { runColourKeyPass(stop, app); }, &state.keyingThread);
}

void runColourKeyPass(std::stop_token stop, AppContext& app) {
  const AppState& state = app.state();
  const MainWindowControls& ui = app.mainControls();
  const Canvas& source = ui.source.canvas;
  Canvas& output = ui.output.canvas;
  const Control& thresholdBox = ui.threshold;
  const Control& removeBackground = ui.removeBackground;
  const Control& picker = ui.background;
  Control& progress = ui.progress;
  if (stop.stop_requested()) return;

  output.setWidth(keyedOutputSide(state.capturedWidth));
  output.setHeight(keyedOutputSide(state.capturedHeight));
  // A pixel that cannot be read keys black.
  const ColourValue key = app.platform().screen().pixelUnderPointer().value_or(kBlack);
  const int total = output.height() * output.width();
  int count = 0;
  const LivePixelReader reader(source);

  // Rows and columns run from 1 up to one less than the source height and captured width, capped
  // at kKeyedSide; a height of 50 gives rows 1 to 49 when kKeyedSide is at least 49.
  const int rowLimit = std::min(source.height() - 1, kKeyedSide);
  for (int y = 1; y <= rowLimit; ++y) {
    const int columnLimit = std::min(state.capturedWidth - 1, kKeyedSide);
    for (int x = 1; x <= columnLimit; ++x) {
      // Checked before each pixel, so a stopped pass draws nothing more.
      if (stop.stop_requested()) return;
      const ColourValue p = reader.getPixel(x, y);
      ++count;
      progress.setText(progressCaption(count, total));
      const KeyMatch match = keyMatchOf(pixelMatches(p, key, numericValue(thresholdBox.text())));
      const KeyMode mode =
          removeBackground.checked() ? KeyMode::RemoveBackground : KeyMode::KeepMatching;
      if (const auto colour = keyedColour(p, match, mode, picker.colour()))
        output.drawPoint(x, y, *colour);
    }
  }
  if (stop.stop_requested()) return;
  // Only a pass that ran to its end sets this; a stopped one keeps its last percentage.
  progress.setText("100%");
}

}  // namespace qirvo
