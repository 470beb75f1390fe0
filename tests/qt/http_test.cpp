// The Qt backend's HTTP GET against loopback servers written here: every phase ends at the
// deadline, headers and bodies without end are cut, and what real servers send (chunks, a
// length, redirects) reads back exactly.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backends/qt/qt_http.h"

namespace qirvo {
namespace {

using namespace std::chrono_literals;

// Answers each connection with `answer`, which writes to the socket until it returns or a
// write fails (the client went away); the connection closes after it.
class LoopbackServer {
 public:
  using Answer = std::function<void(int fd, const std::string& request)>;
  // sin_port is left at zero, so bind takes any free loopback port and getsockname reads it back.
  // The thread starts last, after port_ is set.
  explicit LoopbackServer(Answer answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // shutdown makes the blocked accept fail, so serve returns. The accept thread is joined first,
  // so connections_ no longer grows while its threads are joined.
  ~LoopbackServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
    for (std::thread& t : connections_) t.join();
  }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // MSG_NOSIGNAL turns a write to a closed peer into a failed send rather than a SIGPIPE. The
  // answer is true only if every byte went out, which ends the endless answers below.
  static bool send(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

 private:
  // Each request is read until the blank line that ends its headers, or until the peer closes,
  // before `answer_` runs.
  void serve() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      connections_.emplace_back([this, fd] {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
          const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          request.append(buffer, static_cast<std::size_t>(n));
        }
        answer_(fd, request);
        ::close(fd);
      });
    }
  }

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::vector<std::thread> connections_;
};

// Passed to the tests that wait on a deadline. The silent server's 2 s sleep outlasts both values.
constexpr HttpLimits kShort{1500ms, 500ms};

// Each header line is 999 bytes and they never end, so the client has to cut the headers itself
// and return an empty body.
TEST(QtHttp, HeadersWithoutEndAreCutAndGiveNothing) {
  LoopbackServer server([](int fd, const std::string&) {
    LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\n");
    const std::string line = "X-Pad: " + std::string(990, 'a') + "\r\n";
    while (LoopbackServer::send(fd, line)) {
    }
  });
  EXPECT_EQ(qtHttpFetch(server.url(), 1 << 20).body, "");
}

// A server that sends a byte now and then never falls silent long enough: the deadline ends
// it, in the headers and in the body alike; the body keeps what came.
TEST(QtHttp, TheDeadlineHoldsInEveryPhase) {
  // One byte every 100 ms keeps the connection busy but never finishes the headers.
  LoopbackServer headers([](int fd, const std::string&) {
    LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\n");
    while (LoopbackServer::send(fd, "X")) std::this_thread::sleep_for(100ms);
  });
  EXPECT_EQ(qtHttpFetch(headers.url(), 1 << 20, kShort).body, "");
  LoopbackServer body([](int fd, const std::string&) {
    LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\n\r\n");
    while (LoopbackServer::send(fd, "b")) std::this_thread::sleep_for(100ms);
  });
  // The body arrives one 'b' at a time until the deadline, and what came is kept.
  const std::string got = qtHttpFetch(body.url(), 1 << 20, kShort).body;
  EXPECT_FALSE(got.empty());
  EXPECT_EQ(got, std::string(got.size(), 'b'));
  LoopbackServer silent([](int, const std::string&) { std::this_thread::sleep_for(2s); });
  EXPECT_EQ(qtHttpFetch(silent.url(), 1 << 20, kShort).body, "");
}

TEST(QtHttp, AnEndlessBodyIsCutAtTheLimit) {
  LoopbackServer server([](int fd, const std::string&) {
    LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
    while (LoopbackServer::send(fd, std::string(65536, 'x'))) {
    }
  });
  // The writes are 65536 bytes each, so the 100000-byte limit falls inside the second write
  // (131072 bytes sent by then).
  const HttpResponse got = qtHttpFetch(server.url(), 100'000);
  EXPECT_EQ(got.body, std::string(100'000, 'x'));
  EXPECT_EQ(got.contentType, "text/html");
}

TEST(QtHttp, ChunksLengthsStatusesAndRedirects) {
  LoopbackServer server([](int fd, const std::string& request) {
    if (request.starts_with("GET /chunked ")) {
      // The sizes are hex, and ";x=y" is a chunk extension that has to be skipped. The zero chunk
      // ends the body.
      LoopbackServer::send(fd,
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "5\r\nhello\r\n7;x=y\r\n, world\r\n0\r\n\r\n");
    } else if (request.starts_with("GET /length ")) {
      // The extra bytes after the four-byte body must be dropped.
      LoopbackServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbodyAND MORE");
      std::this_thread::sleep_for(1s);  // the length, not the close, ends the body
    } else if (request.starts_with("GET /missing ")) {
      LoopbackServer::send(fd, "HTTP/1.0 404 Not Found\r\n\r\nthe error page");
    } else if (request.starts_with("GET /moved ")) {
      LoopbackServer::send(fd, "HTTP/1.1 302 Found\r\nLocation: /chunked\r\n\r\n");
    } else if (request.starts_with("GET /loop ")) {
      LoopbackServer::send(fd, "HTTP/1.1 301 Moved\r\nLocation: /loop\r\n\r\n");
    } else if (request.starts_with("GET /continue ")) {
      // The interim 100 response is skipped, and the 200 that follows supplies the body.
      LoopbackServer::send(fd, "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nafter");
    }
  });
  EXPECT_EQ(qtHttpFetch(server.url("/chunked"), 1 << 20).body, "hello, world");
  // A limit of 7 cuts across the chunk boundary: 5 bytes from the first chunk and 2 from the
  // second.
  EXPECT_EQ(qtHttpFetch(server.url("/chunked"), 7).body, "hello, ");
  EXPECT_EQ(qtHttpFetch(server.url("/length"), 1 << 20, kShort).body, "body");
  EXPECT_EQ(qtHttpFetch(server.url("/missing"), 1 << 20).body, "the error page");
  const HttpResponse moved = qtHttpFetch(server.url("/moved"), 1 << 20);
  EXPECT_EQ(moved.body, "hello, world");
  // After the 302, finalUrl names the place that answered, not the one that was asked.
  EXPECT_EQ(moved.finalUrl, server.url("/chunked"));
  // A redirect to itself never ends in a body, so the answer is empty.
  EXPECT_EQ(qtHttpFetch(server.url("/loop"), 1 << 20).body, "");
  EXPECT_EQ(qtHttpFetch(server.url("/continue"), 1 << 20).body, "after");
}

// Schemes other than http, and strings that are no address at all, give an empty body.
TEST(QtHttp, OnlyWebAddresses) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not an address", ""})
    EXPECT_EQ(qtHttpFetch(url, 1 << 20).body, "") << url;
}

}  // namespace
}  // namespace qirvo
