#pragma once
#include <cstddef>
#include <string>

namespace qirvo {

// HTTP requests. Every backend offers them.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET of `url` on the calling thread: the body whatever the status, at most `maxBytes`
  // of it, the bytes received so far when the transfer breaks, empty on any failure.
  virtual std::string get(const std::string& url, std::size_t maxBytes) = 0;
};

}  // namespace qirvo
