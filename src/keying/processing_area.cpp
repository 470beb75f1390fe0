#include "keying/processing_area.h"

#include "state/app_context.h"

namespace qirvo {

void goToProcessingArea(AppContext& app) {
  Window& w = app.mainWindow();
  Canvas& source = w.canvas("画板2");
  const Canvas& output = w.canvas("画板3");
  source.clear();
  source.setWidth(output.width());
  source.setHeight(output.height());
  source.setBackgroundPicture(output.getPicture());
}

void touchUpPixel(AppContext& app, int x, int y) {
  Window& w = app.mainWindow();
  w.canvas("画板3").drawPoint(x, y, w.control("颜色选择器_背景").colour());
}

void applyBackgroundColour(AppContext& app) {
  Window& w = app.mainWindow();
  w.canvas("画板3").setBackgroundColour(w.control("颜色选择器_背景").colour());
}

}  // namespace qirvo
