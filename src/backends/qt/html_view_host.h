#pragma once
#include <QWidget>
#include <string>

#include "toolkit/control.h"

namespace qirvo {

struct HttpResponse;

// The native face of an HTML view control. It is an empty widget until the core sets an
// address; only then does it load the web-view library beside the program, make the view,
// fetch the page under the promotion's cap and show its bytes, reporting the finished page
// as the status text kPageFinishedStatus. Without the library or the web engine, or as root
// with the engine's sandbox left on, it stays empty and quiet.
class HtmlViewHost : public QWidget {
  Q_OBJECT

 public:
  HtmlViewHost(Control& control, QWidget* parent);
  void applyAddress(const std::string& address);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  static void pageFinished(void* host);
  QWidget* makeView();
  void showPage(const HttpResponse& page);

  Control& control_;
  QWidget* view_ = nullptr;
  std::string address_;
  bool unavailable_ = false;
};

}  // namespace qirvo
