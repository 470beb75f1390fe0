#include "backends/win32/win32_http.h"

// clang-format off
#include <windows.h>  // before wininet.h
#include <psapi.h>
#include <wininet.h>
// clang-format on

#include <algorithm>
#include <chrono>

#include "backends/win32/win32_text.h"

namespace qirvo {

namespace {

// A silent server gives up after this long without a byte; a trickling one, or one that
// sends headers without end, after the whole deadline. Neither delays anything a user sees:
// the picture is in view meanwhile.
constexpr DWORD kIdleTimeoutMs = 15'000;
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr DWORD kReadChunk = 64 * 1024;
// The child's own needs (WinINet, the C runtime) are a few MB; headers of a real answer a
// few KB. Beyond this it is reading headers without end.
constexpr SIZE_T kChildMemoryLimit = 64 * 1024 * 1024;
constexpr DWORD kChildPollMs = 20;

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

// The transfer itself, in the child: WinINet on this thread.
std::string fetchDirectly(const std::string& url, std::size_t maxBytes) {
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

std::wstring programPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

SIZE_T memoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return std::max(counters.WorkingSetSize, counters.PagefileUsage);
}

}  // namespace

int runHttpGetChild(int argc, wchar_t** argv) {
  if (argc != 4 || lstrcmpW(argv[1], kHttpGetChildSwitch) != 0) return -1;
  const std::size_t maxBytes = static_cast<std::size_t>(_wtoi64(argv[2]));
  const std::string body = fetchDirectly(utf8Of(argv[3]), maxBytes);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  for (std::size_t done = 0; done < body.size();) {
    DWORD written = 0;
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(body.size() - done, kReadChunk));
    if (!WriteFile(out, body.data() + done, n, &written, nullptr) || written == 0) return 1;
    done += written;
  }
  return 0;
}

std::string win32HttpGet(const std::string& url, std::size_t maxBytes) {
  if (!isWebAddress(url) || maxBytes == 0) return {};
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // One argument each, quoted: an address holds no quote once it is a valid one, but a blank
  // or a quote must never end it early.
  std::wstring address = wideOf(url);
  for (wchar_t& c : address)
    if (c == L'"' || c == L' ') c = c == L'"' ? L'\'' : L'+';
  std::wstring command = L"\"" + programPath() + L"\" " + kHttpGetChildSwitch + L" " +
                         std::to_wstring(maxBytes) + L" \"" + address + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdError = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  CloseHandle(writeEnd);  // the child's now: its end closes the pipe
  if (!started) {
    CloseHandle(readEnd);
    return {};
  }
  CloseHandle(child.hThread);
  std::string body;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline + std::chrono::seconds(5);
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr)) break;  // ended
    if (waiting > 0) {
      const std::size_t had = body.size();
      body.resize(had + waiting);
      DWORD got = 0;
      ReadFile(readEnd, body.data() + had, waiting, &got, nullptr);
      body.resize(had + got);
      if (body.size() >= maxBytes) break;
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline ||
        memoryOf(child.hProcess) > kChildMemoryLimit)
      break;
    Sleep(kChildPollMs);
  }
  TerminateProcess(child.hProcess, 1);
  CloseHandle(child.hProcess);
  CloseHandle(readEnd);
  if (body.size() > maxBytes) body.resize(maxBytes);
  return body;
}

}  // namespace qirvo
