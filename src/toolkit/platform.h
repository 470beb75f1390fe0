#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "picture/colour_value.h"
#include "picture/raster.h"
#include "picture/rect.h"
#include "toolkit/wait_timer.h"

namespace qirvo {

class Window;

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Which family of system the backend runs on: where files go and how paths are joined.
enum class SystemKind { Linux, Windows };

// How a started program went: it runs on its own, or nothing could be started.
enum class StartResult { Started, NotStarted };

// When the file handed to a started paint program may go.
enum class PaintRelease {
  AfterWait,  // the system waited for the program to be ready: a fixed time later
  AfterRead,  // nothing reports readiness: once a program has read it (see FileReadWatch)
  AtExit,     // nothing tells when it is read (an opener that starts yet another program):
              // the file stays until the program ends
};

// Tells when a file handed to another program has been read.
class FileReadWatch {
 public:
  virtual ~FileReadWatch() = default;
  // Blocks until some program has opened and closed the file since the watch was made
  // (true), or until that can no longer happen: the file was replaced or removed (false).
  virtual bool waitForRead() = 0;
};

struct PaintStart {
  StartResult result = StartResult::NotStarted;
  PaintRelease release = PaintRelease::AfterWait;
  // Set with AfterRead: made before the program started, so an early read counts too.
  std::unique_ptr<FileReadWatch> watch;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Everything the core needs from the system: windows, screen and pointer, message boxes,
// event pumping, hotkeys, process exit. A backend implements it; what it cannot do it
// declares, and the core degrades quietly.
class Platform {
 public:
  virtual ~Platform() = default;

  // Windows. createWindow makes the native view without showing it; showWindow maps it.
  virtual void createWindow(Window& w) = 0;
  virtual void showWindow(Window& w) = 0;
  virtual void bringToFront(Window& w) = 0;
  // Queue the close of an open window. When it is carried out the backend calls
  // finishClose(w) and then drops its native view.
  virtual void postClose(Window& w) = 0;
  // Carry out a queued close of w now.
  virtual void completeClose(Window& w) = 0;

  // Primary screen and pointer.
  virtual ScreenSize screenSize() = 0;
  // The screen's pixels in r; whatever of r lies beyond the screen reads black.
  virtual Raster grabScreen(Rect r) = 0;
  virtual ColourValue pixelUnderPointer() = 0;
  // The same read, but empty when the screen cannot be read there.
  virtual std::optional<ColourValue> readPixelUnderPointer() = 0;
  virtual Point pointerPosition() = 0;
  // Moves the pointer; a point off the screen puts it on the nearest edge.
  virtual void setPointerPosition(Point p) = 0;

  // Title "Qirvo提示", no owner, modal to the user-interface thread's windows.
  virtual MessageAnswer messageBox(const std::string& text, MessageButtons buttons) = 0;
  // While a modal dialog of the program (a message box, the colour dialog) waits for an
  // answer, no other window of it takes input: this brings that dialog to the front and
  // answers true. False when none is open.
  virtual bool raiseOpenDialog() = 0;

  // Dispatch every waiting event of the calling thread, then return.
  virtual void processPendingEvents() = 0;
  // True when keyboard or mouse input waits to be processed.
  virtual bool inputPending() = 0;

  // A timer for waitPumping, armed now for `delay`; null when the system refuses one.
  virtual std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) = 0;

  virtual SystemKind systemKind() const = 0;

  // Opens the picture file at `path` (UTF-8) in the desktop's paint program, shown
  // normally, without waiting for it and without keeping a handle of it; says when the file
  // may go.
  virtual PaintStart startPaintProgram(const std::string& path) = 0;

  // GET of `url` on the calling thread: the body whatever the status, at most `maxBytes`
  // of it, the bytes received so far when the transfer breaks, empty on any failure.
  virtual std::string httpGet(const std::string& url, std::size_t maxBytes) = 0;

  // System-wide key grabs. The core's hotkey service decides ids and what a press does;
  // a backend only takes the native combination (virtual-key code `key` with the
  // KeyModifier bits `modifiers`) from every application under `id`, and hands each press
  // to the listener on the user-interface thread. False when refused (another client holds
  // it) or when the session offers no such grab.
  virtual bool grabHotkey(int /*id*/, int /*modifiers*/, int /*key*/) { return false; }
  // Gives the combination back; an unknown id does nothing.
  virtual void releaseHotkey(int /*id*/) {}
  // Where grabbed presses go; an empty listener drops them.
  void setHotkeyListener(std::function<void(int id)> listener) {
    hotkeyListener_ = std::move(listener);
  }
  bool hasHotkeyListener() const { return static_cast<bool>(hotkeyListener_); }

  // Runs the user-interface loop; it never returns by itself.
  virtual int run() = 0;
  // Ends the process at once with the code, without unwinding anything.
  virtual void exitProcess(int code) = 0;

 protected:
  // For backends: a grabbed press of the combination held under `id`.
  void deliverHotkey(int id) {
    if (hotkeyListener_) hotkeyListener_(id);
  }

 private:
  std::function<void(int id)> hotkeyListener_;
};

// Runs the will-be-destroyed handler and marks the window closed; called by backends.
void finishClose(Window& w);

}  // namespace qirvo
