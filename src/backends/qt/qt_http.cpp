#include "backends/qt/qt_http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace qirvo {

namespace {

// A silent server gives up after this long without a byte; a trickling one after the whole
// deadline. Neither delays anything a user sees: the picture is in view meanwhile.
constexpr int kIdleTimeoutMs = 15'000;
constexpr int kDeadlineMs = 60'000;
// As browsers do.
constexpr int kMaxRedirects = 20;
constexpr qint64 kReadBuffer = 64 * 1024;

}  // namespace

std::string qtHttpGet(const std::string& url, std::size_t maxBytes) {
  const QUrl address(QString::fromStdString(url));
  // Only the web: Qt Network would also read a file: address from the local disk.
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != "http" && scheme != "https")) return {};
  std::string body;
  // The manager and the loop belong to this thread and go with this call, so an idle
  // program keeps nothing of the request.
  QEventLoop loop;
  QNetworkAccessManager manager;
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(kIdleTimeoutMs);
  QNetworkReply* reply = manager.get(request);
  // Qt buffers without limit by default; on a fast link an endless body would pile up
  // faster than this loop takes it.
  reply->setReadBufferSize(kReadBuffer);
  // Read as it comes: the limit holds however much the server sends.
  auto take = [&] {
    const qint64 room = static_cast<qint64>(maxBytes - body.size());
    if (room > 0) {
      const QByteArray chunk = reply->read(room);
      body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    }
    if (body.size() >= maxBytes) reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline.start(kDeadlineMs);
  if (!reply->isFinished()) loop.exec();
  if (body.size() < maxBytes && reply->isOpen()) take();
  delete reply;
  return body;
}

}  // namespace qirvo
