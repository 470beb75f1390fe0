#include "backends/qt/html_view_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>
#include <QVariant>
#include <cstdlib>
#include <cstring>

namespace qirvo {

namespace {

constexpr const char* kLibraryName = "libqirvo_webview.so";

// The engine's sandbox cannot run as root, and without it the engine ends the whole
// process. Turning the sandbox off is the user's decision, never ours.
bool engineMayStart() {
  if (geteuid() != 0) return true;
  const char* disabled = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  return disabled && std::strcmp(disabled, "1") == 0;
}

using PageFinished = void (*)(void* context);
using CreateView = QWidget* (*)(QWidget* parent, PageFinished finished, void* context);

CreateView loadLibrary() {
  const QByteArray path =
      (QCoreApplication::applicationDirPath() + "/" + kLibraryName).toLocal8Bit();
  // Kept for the rest of the run: the engine cannot be unloaded.
  void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  return reinterpret_cast<CreateView>(dlsym(library, "qirvoCreateWebView"));
}

}  // namespace

HtmlViewHost::HtmlViewHost(Control& control, QWidget* parent)
    : QWidget(parent), control_(control) {}

QWidget* HtmlViewHost::makeView() {
  if (view_ || unavailable_) return view_;
  static const CreateView create = engineMayStart() ? loadLibrary() : nullptr;
  QWidget* view = create ? create(this, &HtmlViewHost::pageFinished, this) : nullptr;
  if (!view) {
    unavailable_ = true;
    return nullptr;
  }
  view->setGeometry(rect());
  view_ = view;
  return view_;
}

void HtmlViewHost::applyAddress(const std::string& address) {
  if (address.empty() || address == address_) return;
  address_ = address;
  QWidget* view = makeView();
  if (!view) return;
  control_.setStatusText("");
  view->setProperty("url", QUrl(QString::fromStdString(address)));
}

// The view's finished state stands for the browser's status text of a finished page.
void HtmlViewHost::pageFinished(void* host) {
  static_cast<HtmlViewHost*>(host)->control_.setStatusText(kPageFinishedStatus);
}

void HtmlViewHost::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (view_) view_->setGeometry(rect());
}

}  // namespace qirvo
