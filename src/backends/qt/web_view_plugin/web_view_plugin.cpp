// The HTML view of the promotion panel, kept in a library of its own: linking the web
// engine raises an idle program's memory fourfold, so the program loads this only when it
// has a page to show. It exports two C functions, one that makes the view and one that shows
// a page in it; the program hears of a finished page through the callback, with no header of
// the engine on its side.
//
// The page comes from a server the program does not control, so the view trusts it with
// nothing: the program fetches the page itself (capped) and hands over its bytes, and the view
// loads nothing else (pictures and styles come inline, as data: addresses, within the same
// cap); scripts do not run; the view takes no input; it never navigates elsewhere, opens no
// window, no dialog, no prompt and no file chooser, grants no permission and answers no
// request for a password or a certificate.
#include <QAuthenticator>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <atomic>

using PageFinished = void (*)(void* context);

// Qt's own, exported from Qt GUI without a public header.
void qt_gl_set_global_share_context(QOpenGLContext* context);
QOpenGLContext* qt_gl_global_share_context();

namespace {

// The engine reads the format of a GL context shared with the application's windows, even
// when it composes in software. Qt makes one at start-up when asked before the application
// object exists, but that costs every run the GL driver whether a page is ever shown or
// not. So the program does not ask, and the context is made here, the first time a view is.
void shareGlContexts() {
  if (qt_gl_global_share_context()) return;
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  auto* context = new QOpenGLContext;  // lives as long as the process, as Qt's would
  context->setFormat(QSurfaceFormat::defaultFormat());
  context->create();
  qt_gl_set_global_share_context(context);
}

// The engine reads whatever it loads in full, without a limit: one picture without end took
// its helper processes' memory at hundreds of MB a second. So the page's own bytes (handed
// over as a data: address) are all it loads.
class OnlyThePage : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (info.requestUrl().scheme().toLower() != "data") info.block(true);
  }
};

class QuietPage : public QWebEnginePage {
 public:
  QuietPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
              setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* authenticator, const QString&) {
              *authenticator = QAuthenticator();
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this,
            [](QWebEngineQuotaRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
  }

 protected:
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
    return {};
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  // Only the page the program hands over: no link, refresh or redirect leads elsewhere.
  bool acceptNavigationRequest(const QUrl&, NavigationType, bool isMainFrame) override {
    if (!isMainFrame) return false;
    return !navigated_.exchange(true);
  }

 private:
  std::atomic<bool> navigated_{false};
};

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* qirvoCreateWebView(QWidget* parent, PageFinished finished,
                                                     void* context) {
  // Software composition: an OpenGL view would make Qt re-create MainWindow's native window
  // as an OpenGL one (it vanishes and comes back, may be placed anew, and changes its id),
  // and would load the GL driver. The panel is small; software draws it at no cost.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  shareGlContexts();
  auto* view = new QWebEngineView(parent);
  // Off the record: nothing of the page stays on disk.
  auto* profile = new QWebEngineProfile(view);
  profile->setHttpCacheType(QWebEngineProfile::NoCache);
  profile->setUrlRequestInterceptor(new OnlyThePage(profile));
  QWebEngineSettings* settings = profile->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  auto* page = new QuietPage(profile, view);
  view->setPage(page);
  // The panel is a picture, not a place to browse from: no input, so no link, form or
  // chooser of the page answers a click or a key.
  view->setContextMenuPolicy(Qt::NoContextMenu);
  view->setEnabled(false);
  view->setFocusPolicy(Qt::NoFocus);
  QObject::connect(page, &QWebEnginePage::loadingChanged, view,
                   [finished, context](const QWebEngineLoadingInfo& info) {
                     if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                       finished(context);
                   });
  return view;
}

// Shows `size` bytes of a page fetched from `baseUrl` (UTF-8), with the server's content type
// (empty for none: HTML, with the charset the page itself names). Relative addresses in it
// count from `baseUrl`.
extern "C" Q_DECL_EXPORT void qirvoShowPage(QWidget* view, const char* data, std::size_t size,
                                            const char* contentType, const char* baseUrl) {
  const QString type = QString::fromUtf8(contentType).trimmed();
  static_cast<QWebEngineView*>(view)->setContent(QByteArray(data, static_cast<qsizetype>(size)),
                                                 type.isEmpty() ? "text/html" : type,
                                                 QUrl(QString::fromUtf8(baseUrl)));
}
