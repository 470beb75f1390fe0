#pragma once
#include <QWidget>
#include <string>

#include "toolkit/control.h"

namespace qirvo {

// The native face of an HTML view control. It is an empty widget until the core sets an
// address; only then does it load the web-view library beside the program and make the
// view, whose finished load it reports as the status text kPageFinishedStatus. Without the library
// or the web engine, or as root with the engine's sandbox left on, it stays empty and quiet.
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

  Control& control_;
  QWidget* view_ = nullptr;
  std::string address_;
  bool unavailable_ = false;
};

}  // namespace qirvo
