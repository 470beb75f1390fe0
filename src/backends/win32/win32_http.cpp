#include "backends/win32/win32_http.h"

// clang-format off
#include <windows.h>  // before wininet.h
#include <wininet.h>
// clang-format on

#include <algorithm>
#include <chrono>

#include "backends/win32/win32_text.h"

namespace qirvo {

namespace {

// A silent server gives up after this long without a byte; a trickling one after the whole
// deadline. Neither delays anything a user sees: the picture is in view meanwhile.
constexpr DWORD kIdleTimeoutMs = 15'000;
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr DWORD kReadChunk = 64 * 1024;

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET h) : h_(h) {}
  ~InternetHandle() {
    if (h_) InternetCloseHandle(h_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return h_; }

 private:
  HINTERNET h_;
};

bool isWebAddress(const std::string& url) {
  // Only the web: WinINet would also open ftp: and file: addresses.
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

}  // namespace

std::string win32HttpGet(const std::string& url, std::size_t maxBytes) {
  if (!isWebAddress(url) || maxBytes == 0) return {};
  const InternetHandle session(
      InternetOpenW(L"Qirvo", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.get()) return {};
  DWORD timeout = kIdleTimeoutMs;
  for (const DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT})
    InternetSetOptionW(session.get(), option, &timeout, sizeof timeout);
  // Fresh every time, nothing kept on disk, and never a dialog from a worker thread.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_PRAGMA_NOCACHE;
  const InternetHandle request(
      InternetOpenUrlW(session.get(), wideOf(url).c_str(), nullptr, 0, flags, 0));
  if (!request.get()) return {};
  std::string body;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (body.size() < maxBytes && std::chrono::steady_clock::now() < deadline) {
    const std::size_t room = std::min<std::size_t>(maxBytes - body.size(), kReadChunk);
    const std::size_t had = body.size();
    body.resize(had + room);
    DWORD got = 0;
    const BOOL ok =
        InternetReadFile(request.get(), body.data() + had, static_cast<DWORD>(room), &got);
    body.resize(had + got);
    if (!ok || got == 0) break;  // a break keeps what came; 0 bytes is the end
  }
  return body;
}

}  // namespace qirvo
