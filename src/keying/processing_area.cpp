/*
 * Copies the output canvas's size and picture onto the cleared source canvas for further work,
 * paints single output pixels in the picker's colour, and gives the output canvas that colour as
 * its background.
 */
#include "keying/processing_area.h"

#include "state/app_context.h"

namespace qirvo {

void goToProcessingArea(AppContext& app) {
  const MainWindowControls& ui = app.mainControls();
  Canvas& source = ui.source.canvas;
  const Canvas& output = ui.output.canvas;
  source.clear();
  source.setWidth(output.width());
  source.setHeight(output.height());
  source.setBackgroundPicture(output.getPicture());
}

void touchUpPixel(AppContext& app, int x, int y) {
  const MainWindowControls& ui = app.mainControls();
  ui.output.canvas.drawPoint(x, y, ui.background.colour());
}

void applyBackgroundColour(AppContext& app) {
  const MainWindowControls& ui = app.mainControls();
  ui.output.canvas.setBackgroundColour(ui.background.colour());
}

}  // namespace qirvo
