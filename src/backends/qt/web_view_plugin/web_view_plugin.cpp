// The HTML view of the promotion panel, kept in a library of its own: linking the web
// engine raises an idle program's memory fourfold, so the program loads this only when it
// has a page to show. It exports one C function that makes the view; the program sets the
// page through the view's "url" property and hears of a finished page through the callback,
// with no header of the engine on its side.
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

using PageFinished = void (*)(void* context);

// Qt's own, exported from Qt GUI without a public header.
void qt_gl_set_global_share_context(QOpenGLContext* context);
QOpenGLContext* qt_gl_global_share_context();

namespace {

// The engine needs a GL context shared with the application's windows. Qt makes one at
// start-up when asked before the application object exists, but that costs every run
// about 57 MB of GL driver whether a page is ever shown or not. So the program does not
// ask, and the context is made here, the first time a view is, as Qt would have.
void shareGlContexts() {
  if (qt_gl_global_share_context()) return;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  auto* context = new QOpenGLContext;  // lives as long as the process, as Qt's would
  context->setFormat(QSurfaceFormat::defaultFormat());
  context->create();
  qt_gl_set_global_share_context(context);
}

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* qirvoCreateWebView(QWidget* parent, PageFinished finished,
                                                     void* context) {
  shareGlContexts();
  auto* view = new QWebEngineView(parent);
  // The panel is a picture, not a place to browse from.
  view->setContextMenuPolicy(Qt::NoContextMenu);
  // A page the server sent with an error status (a 404 page, say) is still the server's
  // page, shown in full, as a browser shows it; only a load with nothing to show fails.
  QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view,
                   [finished, context](const QWebEngineLoadingInfo& info) {
                     const bool shown =
                         info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                         (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                          info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain);
                     if (shown) finished(context);
                   });
  return view;
}
