// The HTML view of the promotion panel, kept in a library of its own: linking the web
// engine raises an idle program's memory fourfold, so the program loads this only when it
// has a page to show. It exports one C function that makes the view; the program sets the
// page through the view's "url" property and hears of a finished page through the callback,
// with no header of the engine on its side.
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

using PageFinished = void (*)(void* context);

extern "C" Q_DECL_EXPORT QWidget* qirvoCreateWebView(QWidget* parent, PageFinished finished,
                                                     void* context) {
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
