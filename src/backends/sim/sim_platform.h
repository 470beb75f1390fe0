#pragma once
// The simulated backend of the tests: the whole program runs on it without a display, and
// a test drives it through the toolkit's input functions (toolkit/input.h) as a backend
// would. It is one object that offers every service itself:
//
// - windows: yes. Shown windows are composed on an in-memory screen; only canvases and
//   picture boxes are drawn, other controls leave the window's face colour. Closes are
//   queued and carried out by processPendingEvents.
// - screen: yes, live reads and immediate snapshots of the composed screen (the desktop()
//   raster under the shown windows). failPixelReads makes the pointer's pixel unreadable.
//   One screen at (0, 0), or several monitors anywhere (a desktop with a negative origin,
//   places no monitor shows); the desktop() raster spans them all from their top-left
//   corner, and reads of a place no monitor shows answer what it holds there, as an X
//   server answers stale memory.
// - pointer: yes, reads and moves, kept on the monitors.
// - live screen and pointer mover: the screen and pointer above, Ready unless a test scripts
//   how far a desktop that streams on request has come (scriptLiveAccess); the live screens
//   held are counted.
// - hotkeys: yes, a table of grabs that pressKey consults; holdElsewhere makes a
//   combination refused as if another program held it.
// - dialogs: yes, scripted answers (answerNext) and input while a box is open
//   (whileNextMessageOpen), every box recorded (messages).
// - event pump and timers: yes. A queue of posted work stands in for the event loop; no
//   input ever waits (inputPending is false). Time for waitPumping runs on a simulated
//   clock: a wait on the test's thread jumps the clock to the next scripted input or to its
//   end; waits on other threads last until the test moves the clock on. Window timers tick
//   when the test calls fireTimers.
// - program launcher: yes, recorded; refusePaintProgram makes starts fail, and
//   releasePaintFiles says when a started program's file may go.
// - HTTP: yes, a scripted body for every GET, requests recorded.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/single_object_platform.h"
#include "toolkit/window.h"

namespace qirvo {

class SimPlatform : public SingleObjectPlatform {
 public:
  struct ShownMessage {
    std::string text;
    MessageButtons buttons;
  };
  static constexpr ColourValue kWindowFace = 0xF0F0F0;

  explicit SimPlatform(int screenWidth = 1024, int screenHeight = 768);
  // A desktop of these monitors, in desktop coordinates; the primary one is the monitor at
  // (0, 0).
  explicit SimPlatform(std::vector<Rect> monitors);
  // Wakes every wait still running on another thread, as if its time had come.
  ~SimPlatform() override;

  // The desktop under all windows; its (0, 0) is desktopOrigin() on the desktop.
  Raster& desktop() { return desktop_; }
  Point desktopOrigin() const { return {area_.left, area_.top}; }
  // Desktop with every shown window composed over it, as a screen grab would see it.
  Raster composeScreen() const;

  SystemKind systemKind() const override { return SystemKind::Linux; }

  void createWindow(Window& w) override;
  void showWindow(Window& w) override;
  void bringToFront(Window& w) override;
  void postClose(Window& w) override;
  void completeClose(Window& w) override;

  Rect area() override { return area_; }
  std::vector<Rect> monitors() override { return monitors_; }
  void takeSnapshot(SnapshotDone done) override;
  Raster grab(Rect r) override;
  std::optional<ColourValue> pixelUnderPointer() override;

  Point position() override;
  void moveTo(Point p) override;

  std::unique_ptr<LiveScreen> watchScreen() override;
  std::unique_ptr<PointerMover> pointerMover() override;

  bool grabKey(int id, int modifiers, int key) override;
  void releaseKey(int id) override;

  MessageAnswer messageBox(const std::string& text, MessageButtons buttons) override;
  bool raiseOpenDialog() override;

  void processPendingEvents() override;
  bool inputPending() override { return false; }
  std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) override;
  int run() override;
  void exitProcess(int code) override { exitCode_ = code; }

  qirvo::PaintStart startPaintProgram(const std::string& path) override;
  std::string get(const std::string& url, std::size_t maxBytes) override;

  // The simulated clock, in milliseconds from the start.
  std::int64_t nowMs() const;
  // Moves the clock on, waking the waits of other threads that come due.
  void advanceClock(std::int64_t ms);
  // Runs `input` on the test's thread when a wait there reaches clock time `atMs`.
  void inputAt(std::int64_t atMs, std::function<void()> input);
  void refuseTimers(bool on) { refuseTimers_ = on; }
  // Waits now blocked on threads other than the test's; a worker's wait counts once it has
  // taken its due time from the clock.
  int blockedWaits() const;

  struct RecordedPaintStart {
    std::string path;
    std::int64_t atMs;
    std::vector<std::uint8_t> fileBytes;  // what the file held at the start
  };
  std::vector<RecordedPaintStart> paintStarts() const;
  void refusePaintProgram(bool on) { refusePaint_ = on; }
  // What later starts say of when their file may go (AfterWait unless told).
  void releasePaintFiles(PaintRelease release) { paintRelease_ = release; }
  // The paint programs started so far read their files (for AfterRead).
  void paintProgramsRead();

  // Every GET answers `body`, cut to the caller's limit.
  void answerHttp(std::string body);
  std::vector<std::string> httpRequests() const;

  // Scripting.
  void answerNext(MessageAnswer a) { answers_.push_back(a); }
  // Runs `input` while the next message box is open, before it is answered.
  void whileNextMessageOpen(std::function<void()> input) { whileOpen_.push_back(std::move(input)); }
  // How often an open dialog was brought to the front.
  int dialogRaises() const { return dialogRaises_; }
  const std::vector<ShownMessage>& messages() const { return messages_; }
  std::optional<int> exitCode() const { return exitCode_; }
  std::vector<Window*> shownWindows() const;
  int frontRaises() const { return frontRaises_; }
  // Another program holds this combination: grabs of it are refused.
  void holdElsewhere(int modifiers, int key) { heldElsewhere_.push_back({modifiers, key}); }
  // A key pressed in whatever application has the focus. A grabbed combination goes to
  // the hotkey listener and true comes back; otherwise the application gets it (false).
  bool pressKey(int key, int modifiers = kModNone);
  // Combinations grabbed now, by id.
  struct Grab {
    int id;
    int modifiers;
    int key;
  };
  const std::vector<Grab>& grabs() const { return grabs_; }
  // A hotkey message with any id, as the system would send it.
  void sendHotkeyMessage(int id) { deliver(id); }
  // Snapshots as a desktop that asks first gives them: held until answerSnapshot, which
  // hands the one waiting the composed screen of that moment, or `refusal`. Off again,
  // snapshots come at once.
  void holdSnapshots(bool on) { holdSnapshots_ = on; }
  // Snapshot requests waiting for an answer.
  int pendingSnapshots() const { return static_cast<int>(heldSnapshots_.size()); }
  void answerSnapshot(std::optional<SnapshotRefused> refusal = std::nullopt);
  int snapshotRequests() const { return snapshotRequests_; }
  // What the live screens and pointer movers answer from now on, as a desktop that streams
  // only on request would: not Ready, the screen reads black and the pointer does not move.
  void scriptLiveAccess(LiveAccess screen, LiveAccess mover) {
    liveScreenAccess_ = screen;
    moverAccess_ = mover;
  }
  // Live screens held now.
  int liveScreensHeld() const { return liveScreensHeld_; }
  // Makes pixel reads under the pointer fail (as on a screen that cannot be read).
  void failPixelReads(bool on) { failPixelReads_ = on; }
  // One period of every running timer of the shown windows, in creation order.
  void fireTimers();
  // Screen position of a point in a control's client coordinates.
  Point toScreen(const Window& w, const Control& c, Point p) const;

 private:
  // The screen's pixels in `area`, which may reach beyond the screen (read as black).
  Raster composeArea(Rect area) const;

  std::vector<Rect> monitors_;
  Rect area_;
  Raster desktop_;
  // Workers read the screen (the key colour under the pointer) while the test thread
  // moves the pointer and shows windows.
  mutable std::mutex screenMutex_;
  std::vector<Window*> shown_;  // bottom to top
  std::deque<std::function<void()>> posted_;
  std::deque<MessageAnswer> answers_;
  std::deque<std::function<void()>> whileOpen_;
  int openMessages_ = 0;
  int dialogRaises_ = 0;
  std::vector<ShownMessage> messages_;
  std::optional<int> exitCode_;
  Point pointer_{};
  int frontRaises_ = 0;

  class Timer;
  const std::thread::id uiThread_ = std::this_thread::get_id();
  mutable std::mutex clockMutex_;
  std::condition_variable clockChanged_;
  std::int64_t clockMs_ = 0;
  bool ending_ = false;
  int blockedWaits_ = 0;
  std::deque<std::pair<std::int64_t, std::function<void()>>> scriptedInput_;
  bool refuseTimers_ = false;

  mutable std::mutex recordMutex_;
  class ReadWatch;
  std::vector<RecordedPaintStart> paintStarts_;
  bool refusePaint_ = false;
  PaintRelease paintRelease_ = PaintRelease::AfterWait;
  int paintReads_ = 0;  // under clockMutex_, with clockChanged_
  std::string httpBody_;
  std::vector<std::string> httpRequests_;

  struct Combination {
    int modifiers;
    int key;
  };
  std::vector<Combination> heldElsewhere_;
  std::vector<Grab> grabs_;
  bool failPixelReads_ = false;
  class SimLiveScreen;
  class SimPointerMover;
  LiveAccess liveScreenAccess_ = LiveAccess::Ready;
  LiveAccess moverAccess_ = LiveAccess::Ready;
  int liveScreensHeld_ = 0;
  bool holdSnapshots_ = false;
  std::deque<SnapshotDone> heldSnapshots_;
  int snapshotRequests_ = 0;
};

}  // namespace qirvo
