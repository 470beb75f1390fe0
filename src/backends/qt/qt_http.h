#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace qirvo {

struct HttpResponse {
  std::string body;
  std::string contentType;  // as the server sent it; empty when it sent none
  std::string finalUrl;     // the address that answered, after redirects
};

struct HttpLimits {
  // Over every phase: connecting, the TLS handshake, the headers, the body.
  std::chrono::milliseconds deadline{60'000};
  std::chrono::milliseconds silence{15'000};
};

// GET of an http or https address on the calling thread, with Qt's sockets and no event
// loop: the body whatever the status, at most maxBytes of it; what came before a broken
// transfer or the end of the time; empty on failure. Redirects are followed (up to 20, never
// from https to http). Headers of more than 64 KiB end it with nothing.
HttpResponse qtHttpFetch(const std::string& url, std::size_t maxBytes, HttpLimits limits = {});

// The body alone.
std::string qtHttpGet(const std::string& url, std::size_t maxBytes);

}  // namespace qirvo
