#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>
#include <unordered_map>

#include "backends/qt/canvas_widget.h"
#include "toolkit/view_sync.h"
#include "toolkit/window.h"

namespace qirvo {

class CanvasWidget;

// The native face of one Window model: a top-level widget with a child widget for every
// control. The toolkit's ViewSync walks the models; this class only makes each kind of
// widget and shows a model on it. User edits go into the models before a handler runs.
class QtWindowView : public QWidget {
  Q_OBJECT

 public:
  // `primaryMonitor` answers the rectangle of the monitor at (0, 0), in device pixels, where
  // dialogs open.
  QtWindowView(Window& model, std::function<Rect()> primaryMonitor,
               std::function<void()> afterInput, std::function<void()> closeRequested);

  Window& model() { return model_; }
  void sync();
  void placeForShow();
  // Gives the keyboard to the topmost canvas that takes keys; a borderless window also
  // grabs it, once X can grant the grab (the window must be viewable).
  void takeKeyboard();
  void releaseKeyboardGrab();
  // The canvas that covers the whole client area above every other control, if there is
  // one: it alone makes the window's first frame.
  Canvas* coveringCanvas();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  using Faces = ViewSync<QWidget*>;
  QWidget* build(Control& c, QWidget* parent);
  void apply(Control& c, QWidget* w);
  CanvasWidget* keyTarget();

  Window& model_;
  std::function<Rect()> primaryMonitor_;
  std::function<void()> afterInput_;
  std::function<void()> closeRequested_;
  Faces faces_;
  std::vector<CanvasWidget*> canvases_;
  QTimer* grabRetry_ = nullptr;
};

}  // namespace qirvo
