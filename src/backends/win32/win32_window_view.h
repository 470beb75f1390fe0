#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/win32_html_view.h"
#include "toolkit/view_sync.h"
#include "toolkit/window.h"

namespace qirvo {

// What a view needs from the platform: the font of every control, what to run after each
// input (push model changes to the screen at once) and what a close from the frame does.
struct ViewServices {
  HFONT font = nullptr;
  std::function<void()> afterInput;
  std::function<void(Window&)> closeRequested;
};

// The native face of one Window model: a top-level window with a child window for every
// control. The toolkit's ViewSync walks the models; this class only makes each kind of
// child window and shows a model on it. User edits go into the models before a handler
// runs.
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
  // Sizes the frame so that the client area is the model's, whatever the frame's metrics
  // at the window's DPI.
  void fitClientArea();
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
  HWND hwnd_ = nullptr;
  HBRUSH background_ = nullptr;  // the model's face colour, when it has one
  Faces faces_;
};

// Registers the window classes above; once per process.
void registerViewClasses(HINSTANCE instance);

}  // namespace qirvo
