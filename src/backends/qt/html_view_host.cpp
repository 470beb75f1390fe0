#include "backends/qt/html_view_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "backends/qt/qt_http.h"
#include "promo/promotion_loader.h"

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
using ShowPage = void (*)(QWidget* view, const char* data, std::size_t size,
                          const char* contentType, const char* baseUrl);

struct Library {
  CreateView create = nullptr;
  ShowPage show = nullptr;
};

Library loadLibrary() {
  const QByteArray path =
      (QCoreApplication::applicationDirPath() + "/" + kLibraryName).toLocal8Bit();
  // Kept for the rest of the run: the engine cannot be unloaded.
  void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return {};
  Library out;
  out.create = reinterpret_cast<CreateView>(dlsym(library, "qirvoCreateWebView"));
  out.show = reinterpret_cast<ShowPage>(dlsym(library, "qirvoShowPage"));
  if (!out.create || !out.show) return {};
  return out;
}

const Library& library() {
  static const Library loaded = engineMayStart() ? loadLibrary() : Library{};
  return loaded;
}

}  // namespace

HtmlViewHost::HtmlViewHost(Control& control, QWidget* parent)
    : QWidget(parent), control_(control) {}

QWidget* HtmlViewHost::makeView() {
  if (view_ || unavailable_) return view_;
  QWidget* view =
      library().create ? library().create(this, &HtmlViewHost::pageFinished, this) : nullptr;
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
  if (!makeView()) return;
  control_.setStatusText("");
  // The view never reads the address itself: a page without end would take its helper
  // processes' memory without limit. The page comes from a fetch under the promotion's cap,
  // on a thread of its own, and its bytes go to the view.
  const QPointer<HtmlViewHost> host(this);
  std::thread([host, address] {
    auto page = std::make_shared<HttpResponse>(qtHttpFetch(address, kMaxPromotionBody));
    if (page->body.empty()) return;  // nothing to show: the picture stays
    QMetaObject::invokeMethod(
        qApp,
        [host, page] {
          if (host) host->showPage(*page);
        },
        Qt::QueuedConnection);
  }).detach();
}

void HtmlViewHost::showPage(const HttpResponse& page) {
  library().show(view_, page.body.data(), page.body.size(), page.contentType.c_str(),
                 page.finalUrl.c_str());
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
