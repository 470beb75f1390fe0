#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "picture/rect.h"

struct IWebBrowser2;

namespace qirvo {

// The system's WebBrowser control, hosted in a window of atl.dll's AtlAxWin class. atl.dll
// is loaded from the system folder when the first view is made, so the program itself
// imports only the usual system libraries. The view is made hidden; the caller shows it.
class Win32HtmlView {
 public:
  // Null when the system offers no atl.dll or no WebBrowser control.
  static std::unique_ptr<Win32HtmlView> create(HWND parent, const Rect& place);
  ~Win32HtmlView();
  Win32HtmlView(const Win32HtmlView&) = delete;
  Win32HtmlView& operator=(const Win32HtmlView&) = delete;

  HWND hwnd() const { return hwnd_; }
  void navigate(const std::string& url);
  // The page and everything on it has loaded (READYSTATE_COMPLETE).
  bool finished() const;

 private:
  Win32HtmlView(HWND hwnd, IWebBrowser2* browser) : hwnd_(hwnd), browser_(browser) {}

  HWND hwnd_;
  IWebBrowser2* browser_;
};

}  // namespace qirvo
