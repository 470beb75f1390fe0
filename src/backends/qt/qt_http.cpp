#include "backends/qt/qt_http.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace qirvo {

namespace {

// As browsers do.
constexpr int kMaxRedirects = 20;
constexpr qint64 kReadChunk = 64 * 1024;
// Far more than any real server's headers; what goes beyond is no answer worth reading.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxChunkSizeLine = 1024;

using Clock = std::chrono::steady_clock;

// One connection's bytes as they come, each wait bounded by the silence limit and the
// deadline. Qt's socket buffers no more than one read chunk of what the server sends.
class Connection {
 public:
  Connection(Clock::time_point deadline, std::chrono::milliseconds silence)
      : deadline_(deadline), silence_(silence) {}

  bool open(const QUrl& url) {
    const bool secure = url.scheme().toLower() == "https";
    const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
    if (secure) {
      if (!QSslSocket::supportsSsl()) return false;
      auto ssl = std::make_unique<QSslSocket>();
      ssl->setReadBufferSize(kReadChunk);
      ssl->connectToHostEncrypted(url.host(), port);
      socket_ = std::move(ssl);
    } else {
      socket_ = std::make_unique<QTcpSocket>();
      socket_->setReadBufferSize(kReadChunk);
      socket_->connectToHost(url.host(), port);
    }
    if (!socket_->waitForConnected(waitMs())) return false;
    if (secure && !static_cast<QSslSocket&>(*socket_).waitForEncrypted(waitMs())) return false;
    return true;
  }

  bool send(const QByteArray& bytes) {
    socket_->write(bytes);
    while (socket_->bytesToWrite() > 0)
      if (!socket_->waitForBytesWritten(waitMs())) return false;
    return true;
  }

  // Adds what comes next to `buffer`; false once nothing more can come in time.
  bool more(QByteArray& buffer) {
    if (socket_->bytesAvailable() == 0) {
      const int ms = waitMs();
      if (ms <= 0 || !socket_->waitForReadyRead(ms)) {
        if (socket_->bytesAvailable() == 0) return false;
      }
    }
    buffer += socket_->read(kReadChunk);
    return true;
  }

  void close() {
    if (socket_) socket_->abort();
  }

 private:
  int waitMs() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, silence_.count()));
  }

  const Clock::time_point deadline_;
  const std::chrono::milliseconds silence_;
  std::unique_ptr<QTcpSocket> socket_;
};

struct Head {
  int status = 0;
  QByteArray contentType;
  QByteArray location;
  std::optional<qint64> contentLength;
  bool chunked = false;
};

// The status line and headers; the bytes after them stay in `buffer`.
std::optional<Head> readHead(Connection& c, QByteArray& buffer) {
  for (;;) {
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    if (end < 0) {
      end = buffer.indexOf("\n\n");
      skip = 2;
    }
    if (end >= 0) {
      if (end > kMaxHeaderBytes) return std::nullopt;
      const QList<QByteArray> lines = buffer.left(end).split('\n');
      buffer.remove(0, end + skip);
      const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
      if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/")) return std::nullopt;
      Head head;
      bool ok = false;
      head.status = statusLine[1].toInt(&ok);
      if (!ok) return std::nullopt;
      // 1xx answers come before the real one.
      if (head.status >= 100 && head.status < 200) continue;
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-type") head.contentType = value;
        if (name == "location") head.location = value;
        if (name == "transfer-encoding") head.chunked = value.toLower().contains("chunked");
        if (name == "content-length") {
          const qint64 length = value.toLongLong(&ok);
          if (ok && length >= 0) head.contentLength = length;
        }
      }
      return head;
    }
    if (buffer.size() > kMaxHeaderBytes) return std::nullopt;
    if (!c.more(buffer)) return std::nullopt;
  }
}

// Appends up to what `body` may still take; true once it is full.
bool append(std::string& body, const QByteArray& bytes, std::size_t maxBytes) {
  const std::size_t room = maxBytes - body.size();
  const std::size_t n = std::min<std::size_t>(room, static_cast<std::size_t>(bytes.size()));
  body.append(bytes.constData(), n);
  return body.size() >= maxBytes;
}

void readBody(Connection& c, QByteArray& buffer, const Head& head, std::string& body,
              std::size_t maxBytes) {
  if (head.status == 204 || head.status == 304) return;
  if (head.chunked) {
    for (;;) {
      qsizetype lineEnd = buffer.indexOf('\n');
      while (lineEnd < 0) {
        if (buffer.size() > kMaxChunkSizeLine || !c.more(buffer)) return;
        lineEnd = buffer.indexOf('\n');
      }
      bool ok = false;
      const qint64 size = buffer.left(lineEnd).split(';').front().trimmed().toLongLong(&ok, 16);
      buffer.remove(0, lineEnd + 1);
      if (!ok || size <= 0) return;  // the last chunk (its trailers are not needed)
      qint64 left = size;
      while (left > 0) {
        if (buffer.isEmpty() && !c.more(buffer)) return;
        const qsizetype n = std::min<qint64>(left, buffer.size());
        if (append(body, buffer.left(n), maxBytes)) return;
        buffer.remove(0, n);
        left -= n;
      }
      // The line break after the chunk's data.
      while (buffer.size() < 2 && c.more(buffer)) {
      }
      buffer.remove(0, std::min<qsizetype>(buffer.startsWith("\r\n") ? 2 : 1, buffer.size()));
    }
  }
  qint64 left = head.contentLength.value_or(-1);
  for (;;) {
    const QByteArray part = left >= 0 ? buffer.left(left) : buffer;
    if (append(body, part, maxBytes)) return;
    if (left >= 0) {
      left -= part.size();
      if (left <= 0) return;
    }
    buffer.clear();
    if (!c.more(buffer)) return;  // closed: the body ends with the connection
  }
}

bool isWeb(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

QByteArray requestFor(const QUrl& url) {
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = "[" + host + "]";
  if (url.port() != -1) host += ":" + QByteArray::number(url.port());
  return "GET " + target + " HTTP/1.1\r\nHost: " + host +
         "\r\nUser-Agent: Qirvo\r\nAccept: */*\r\nAccept-Encoding: identity\r\n"
         "Connection: close\r\n\r\n";
}

}  // namespace

HttpResponse qtHttpFetch(const std::string& url, std::size_t maxBytes, HttpLimits limits) {
  // Only the web: no file: address ever reads the local disk.
  QUrl address(QString::fromStdString(url));
  if (!isWeb(address) || maxBytes == 0) return {};
  // A silent server is left after `silence`; a trickling one, or one that sends headers
  // without end, at the deadline. Neither delays anything a user sees: the picture is in
  // view meanwhile.
  const Clock::time_point deadline = Clock::now() + limits.deadline;
  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    Connection c(deadline, limits.silence);
    QByteArray buffer;
    if (!c.open(address) || !c.send(requestFor(address))) return {};
    const std::optional<Head> head = readHead(c, buffer);
    if (!head) return {};
    const bool redirect =
        (head->status >= 301 && head->status <= 303) || head->status == 307 || head->status == 308;
    if (redirect && !head->location.isEmpty()) {
      const QUrl next = address.resolved(QUrl::fromEncoded(head->location));
      // Never from an encrypted answer to a plain one.
      const bool downgrade =
          address.scheme().toLower() == "https" && next.scheme().toLower() != "https";
      if (!isWeb(next) || downgrade) return {};
      address = next;
      continue;
    }
    HttpResponse response;
    response.contentType = head->contentType.toStdString();
    response.finalUrl = address.toString(QUrl::FullyEncoded).toStdString();
    readBody(c, buffer, *head, response.body, maxBytes);
    c.close();
    return response;
  }
  return {};
}

std::string qtHttpGet(const std::string& url, std::size_t maxBytes) {
  return qtHttpFetch(url, maxBytes).body;
}

}  // namespace qirvo
