#include "backends/win32/win32_command_line.h"

#include <windows.h>

#include <cerrno>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "backends/win32/win32_screen.h"
#include "backends/win32/win32_text.h"
#include "cli/run_command_line.h"
#include "toolkit/desktop_layout.h"

namespace qirvo {

namespace {

// Writes a stream to a Windows handle. A console gets the text as UTF-16, so Chinese file
// names read right in any code page; a pipe or a file gets the very bytes the Linux program
// prints. A failed write sets errno and fails the stream, so the command reports it.
class HandleBuffer : public std::streambuf {
 public:
  explicit HandleBuffer(HANDLE handle) : handle_(handle) {
    DWORD mode = 0;
    console_ = handle_ && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
  }
  ~HandleBuffer() override { flushPending(); }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_.push_back(static_cast<char>(c));
    return pending_.size() >= 4096 && !flushPending() ? traits_type::eof()
                                                      : traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.size() >= 4096 && !flushPending()) return 0;
    return n;
  }
  int sync() override { return flushPending() ? 0 : -1; }

 private:
  bool flushPending() {
    if (pending_.empty()) return true;
    const std::string text = std::move(pending_);
    pending_.clear();
    // No handle at all is how a program of the Windows subsystem is usually started by
    // another one (AutoHotkey's RunWait, a shortcut, the task scheduler): its exit code is
    // the whole answer then, so the text goes nowhere and the command does not fail for it.
    if (!handle_ || handle_ == INVALID_HANDLE_VALUE) return true;
    if (console_) {
      // Whole characters only: a UTF-8 sequence cut between two writes would show as two
      // replacement marks. The command line writes whole lines, so this is the rule.
      const std::wstring wide = wideOf(text);
      DWORD done = 0;
      return WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr)
                 ? true
                 : fail(EIO);
    }
    std::size_t at = 0;
    while (at < text.size()) {
      DWORD done = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
      if (!WriteFile(handle_, text.data() + at, chunk, &done, nullptr)) {
        const DWORD why = GetLastError();
        if (why == ERROR_DISK_FULL || why == ERROR_HANDLE_DISK_FULL) return fail(ENOSPC);
        if (why == ERROR_BROKEN_PIPE || why == ERROR_NO_DATA) return fail(EPIPE);
        if (why == ERROR_INVALID_HANDLE || why == ERROR_ACCESS_DENIED) return fail(EBADF);
        return fail(EIO);
      }
      at += done;
    }
    return true;
  }
  bool fail(int why) {
    errno = why;
    return false;
  }

  HANDLE handle_;
  bool console_ = false;
  std::string pending_;
};

// The handles a script gave, or else those of the console the program was started from;
// INVALID_HANDLE_VALUE when there are neither. A program of the Windows subsystem gets no
// console of its own, and a console window opening for a command would be worse than none.
HANDLE outputHandle(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN) return h;
  static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (!attached) return INVALID_HANDLE_VALUE;
  static const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return console;
}

}  // namespace

int runWin32CommandLine(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(utf8Of(argv[i]));
  HandleBuffer outBuffer(outputHandle(STD_OUTPUT_HANDLE));
  HandleBuffer errBuffer(outputHandle(STD_ERROR_HANDLE));
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  CommandLineServices services;
  services.grabScreen = [](std::string&) -> std::optional<ScreenGrab> {
    // Every monitor, in the desktop's coordinates: its corner may lie left of or above the
    // primary monitor's. Black where no monitor shows, as in a capture.
    const DesktopLayout desktop{virtualScreen(), monitorRects()};
    const Point corner{desktop.area.left, desktop.area.top};
    Raster pixels = grabScreenArea(desktop.area);
    desktop.blackOutsideMonitors(pixels, corner);
    return ScreenGrab{corner, std::move(pixels)};
  };
  const int code = runCommandLine(args, out, err, services);
  out.flush();
  err.flush();
  return code;
}

}  // namespace qirvo
