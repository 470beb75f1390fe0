#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/win32_html_view.h"
#include "toolkit/pixel_scale.h"
#include "toolkit/view_sync.h"
#include "toolkit/window.h"

namespace qirvo {

// What a view needs from the platform: what to run after each input (push model changes
// to the screen at once) and what a close from the frame does.
struct ViewServices {
  std::function<void()> afterInput;
  std::function<void(Window&)> closeRequested;
};

// The native face of one Window model: a top-level window with a child window for every
// control. The toolkit's ViewSync walks the models; this class only makes each kind of
// child window and shows a model on it. User edits go into the models before a handler
// runs.
//
// A window with a layout (MainWindow, the magnifier) is that layout scaled to its
// monitor's DPI: every control on the device pixels of its layout rectangle, the font by
// the DPI, and canvases and pictures in blocks of device pixels (CanvasBlocks), laid out
// anew when the window meets another DPI. The capture overlay stands for the screen and
// stays one picture pixel per device pixel.
class Win32WindowView {
 public:
  Win32WindowView(Window& model, const ViewServices& services);
  ~Win32WindowView();
  Win32WindowView(const Win32WindowView&) = delete;
  Win32WindowView& operator=(const Win32WindowView&) = delete;

  Window& model() { return model_; }
  HWND hwnd() const { return hwnd_; }
  void sync();
  void show();
  void bringToFront();
  // Destroys the native windows; the object itself may still be on the call stack.
  void destroy();

  // Window procedures of the frame and of the program's own control classes.
  static LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK canvasProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK pictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 private:
  // A control's native window and what this backend keeps beside it.
  struct Face {
    Win32WindowView* view = nullptr;
    HWND hwnd = nullptr;
    Rect shown{0, 0, -1, -1};  // where the canvas window lies now
    HCURSOR cursor = nullptr;
    int period = 0;  // a timer's running period
    // An HTML view's control, made when the core first gives an address.
    std::unique_ptr<Win32HtmlView> html;
    std::string address;
    bool htmlUnavailable = false;
  };
  using Faces = ViewSync<Face>;
  // Child windows keep a pointer to their entry, which never moves.
  using Bound = Faces::Entry;

  HWND build(Bound& b, HWND parent, int id);
  void apply(Bound& b);
  void applyCanvasSize(Bound& b);
  void applyHtmlView(Bound& b);
  void showCanvas(Bound& b, bool shown);
  void placeForShow();
  // Sizes the frame so that the client area is the layout's at the window's DPI, whatever
  // the frame's metrics there.
  void fitClientArea();
  // Takes a DPI: the scale of the layout and the font.
  void setDpi(int dpi);
  // Places, sizes and sets the font of every control anew, after a change of DPI.
  void relayout();
  void onDpiChanged(int dpi, const RECT& suggested);
  // Where a control's native window lies, in device pixels of its native parent.
  Rect deviceRectOf(const Control& c) const;
  // How a canvas's pixels lie on its device pixels.
  CanvasBlocks blocksOf(const Control& c) const;
  void takeKeyboard();
  bool takesFocus() const;
  // Transparent labels: their text straight onto the frame's face.
  void paintLabels(HDC dc);
  Bound* keyTarget();
  Bound* boundOfId(int id);
  LRESULT onFrameMessage(UINT msg, WPARAM wp, LPARAM lp);
  void onCommand(Bound& b, int code);
  void askForColour(Bound& b);
  void drawColourButton(Bound& b, const DRAWITEMSTRUCT& item);
  LRESULT onCanvasMessage(Bound& b, UINT msg, WPARAM wp, LPARAM lp);
  void input() { services_.afterInput(); }

  Window& model_;
  ViewServices services_;
  // The layout's client size; the model's turns into device pixels for the magnifier.
  const int layoutWidth_;
  const int layoutHeight_;
  PixelScale scale_;
  HFONT font_ = nullptr;
  // Fonts of an earlier DPI, still held by controls until relayout.
  std::vector<HFONT> pendingFonts_;
  HWND hwnd_ = nullptr;
  HBRUSH background_ = nullptr;  // the model's face colour, when it has one
  Faces faces_;
};

// Registers the window classes above; once per process.
void registerViewClasses(HINSTANCE instance);

}  // namespace qirvo
