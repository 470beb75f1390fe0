/*
 * A simulated desktop for tests. It holds monitors, a plain desktop colour, the shown windows in
 * stacking order, key grabs, a pointer, a scripted clock, and records of paint-program starts,
 * HTTP requests and message boxes. composeArea paints the desktop and then each shown window's
 * face, canvases and picture boxes, and grab, pixelUnderPointer and the live-screen wrapper all
 * read their pixels through it. Closes and scripted input are posted to posted_ and run only when
 * processPendingEvents drains it. screenMutex_ guards windows and pointer, clockMutex_ the clock,
 * scripted input and read counts, and recordMutex_ the paint and HTTP records.
 */
#include "backends/sim/sim_platform.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "files/utf8_path.h"
#include "toolkit/input.h"

namespace qirvo {

namespace {

// The bounding box of every monitor: {0,0,1920,1080} and {1920,0,3200,1024} give {0,0,3200,1080}.
Rect spanOf(const std::vector<Rect>& monitors) {
  Rect all;
  for (const Rect m : monitors) all = all.united(m);
  return all;
}

}  // namespace

SimPlatform::SimPlatform(int screenWidth, int screenHeight)
    : SimPlatform(std::vector<Rect>{{0, 0, screenWidth, screenHeight}}) {}

// area_ reads monitors_ rather than the moved-from parameter, and desktop_ reads area_, so these
// initialisers hold only while the members are declared in this order.
SimPlatform::SimPlatform(std::vector<Rect> monitors)
    : SingleObjectPlatform({.liveReads = true, .snapshot = SnapshotTiming::Immediate},
                           {.reads = true, .moves = true}, true),
      monitors_(std::move(monitors)),
      area_(spanOf(monitors_)),
      desktop_(area_.width(), area_.height(), makeColour(0x3A, 0x6E, 0xA5)) {}

void SimPlatform::createWindow(Window& w) {
  if (w.style() == WindowStyle::FixedDialog) {
    // Dialogs open in the middle of the primary monitor.
    const Rect primary = DesktopLayout{area_, monitors_}.monitorAt({0, 0});
    w.setClientArea(primary.left + (primary.width() - w.clientWidth()) / 2,
                    primary.top + (primary.height() - w.clientHeight()) / 2, w.clientWidth(),
                    w.clientHeight());
  }
}

void SimPlatform::showWindow(Window& w) {
  std::lock_guard lock(screenMutex_);
  // Erasing first keeps each window listed once and moves it to the end, which composeArea paints
  // last, over the others.
  std::erase(shown_, &w);
  shown_.push_back(&w);
}

std::vector<Window*> SimPlatform::shownWindows() const {
  std::lock_guard lock(screenMutex_);
  return shown_;
}

void SimPlatform::bringToFront(Window& w) {
  ++frontRaises_;
  showWindow(w);
}

// Deferred until processPendingEvents; completeClose then does nothing unless the window is still
// Closing.
void SimPlatform::postClose(Window& w) {
  posted_.push_back([this, &w] { completeClose(w); });
}

void SimPlatform::completeClose(Window& w) {
  if (w.state() != WindowState::Closing) return;
  {
    std::lock_guard lock(screenMutex_);
    // std::mutex is not recursive, so the lock is dropped before finishClose, and a path from
    // there into showWindow or shownWindows does not block.
    std::erase(shown_, &w);
  }
  finishClose(w);
}

Point SimPlatform::toScreen(const Window& w, const Control& c, Point p) const {
  Rect client = w.clientRect();
  Point o = w.clientOrigin(c);
  // Screen point = the client area's top-left + the control's offset in the client + p.
  return {client.left + o.x + p.x, client.top + o.y + p.y};
}

Raster SimPlatform::composeScreen() const {
  return composeArea(area_);
}

Raster SimPlatform::composeArea(Rect area) const {
  Raster screen(area.width(), area.height());
  const Rect onDesktop = area.intersected(area_);
  // Copies only the part of the desktop inside `area`, shifting from desktop to area coordinates:
  // area {-10,0,10,10} on a desktop at {0,0,…} copies desktop (0,0) to screen (10,0), 10 x 10
  // pixels.
  screen.blit(desktop_, onDesktop.left - area_.left, onDesktop.top - area_.top, onDesktop.width(),
              onDesktop.height(), onDesktop.left - area.left, onDesktop.top - area.top);
  // Copies the part of `face` placed at (left, top) on the screen that lies in `target`.
  auto put = [&](const Raster& face, int left, int top, Rect target) {
    screen.blit(face, target.left - left, target.top - top, target.width(), target.height(),
                target.left - area.left, target.top - area.top);
  };
  for (const Window* w : shownWindows()) {
    const Rect client = w->clientRect();
    const Rect face = client.intersected(area);
    // The window's face, clipped to `area`, in area coordinates.
    screen.fillRect({face.left - area.left, face.top - area.top, face.right - area.left,
                     face.bottom - area.top},
                    w->background().value_or(kWindowFace));
    for (const auto& c : w->controls()) {
      if (!c->visible()) continue;
      // A child shows only inside its holder.
      Rect clip = client.intersected(area);
      // Walks up the parent chain until a control with no parent, narrowing clip to each holder's
      // rectangle in screen coordinates, so a child is cut by every ancestor, not only by its
      // direct holder.
      for (const Control* holder = c.get(); !holder->parentName().empty();) {
        holder = &w->control(holder->parentName());
        const Point ho = w->clientOrigin(*holder);
        const Rect hg = holder->geometry();
        clip = clip.intersected({client.left + ho.x, client.top + ho.y,
                                 client.left + ho.x + hg.width(), client.top + ho.y + hg.height()});
      }
      const Point o = w->clientOrigin(*c);
      const int left = client.left + o.x;
      const int top = client.top + o.y;
      // A canvas shows its current image. A picture box shows its colour and then its picture over
      // it. Any other kind adds nothing over the window face.
      if (const Canvas* canvas = c->canvas()) {
        const Rect target =
            Rect{left, top, left + canvas->width(), top + canvas->height()}.intersected(clip);
        if (!target.isEmpty())
          canvas->withShown([&](const Raster& img) { put(img, left, top, target); });
      } else if (c->kind() == ControlKind::PictureBox) {
        if (auto colour = c->backgroundColour()) {
          const Rect g = c->geometry();
          const Rect target = Rect{left, top, left + g.width(), top + g.height()}.intersected(clip);
          screen.fillRect({target.left - area.left, target.top - area.top, target.right - area.left,
                           target.bottom - area.top},
                          *colour);
        }
        if (auto pic = decodePicture(c->picture())) {
          const Rect target =
              Rect{left, top, left + pic->width(), top + pic->height()}.intersected(clip);
          if (!target.isEmpty()) put(*pic, left, top, target);
        }
      }
    }
  }
  return screen;
}

void SimPlatform::takeSnapshot(SnapshotDone done) {
  // Counted even when held, so a test can see that a request came before it answers it.
  ++snapshotRequests_;
  if (holdSnapshots_) {
    heldSnapshots_.push_back(std::move(done));
    return;
  }
  snapshotNow(done);
}

// Answers the oldest held request, either with the refusal or with a real snapshot. Does nothing
// when none is held.
void SimPlatform::answerSnapshot(std::optional<SnapshotRefused> refusal) {
  if (heldSnapshots_.empty()) return;
  SnapshotDone done = std::move(heldSnapshots_.front());
  heldSnapshots_.pop_front();
  if (refusal)
    done(*refusal);
  else
    snapshotNow(done);
}

Raster SimPlatform::grab(Rect r) {
  return composeArea(r);
}

std::optional<ColourValue> SimPlatform::pixelUnderPointer() {
  // A test switch that makes the read fail as a real platform's might. Otherwise the read is a
  // one-pixel compose at the pointer.
  if (failPixelReads_) return std::nullopt;
  const Point p = position();
  return composeArea({p.x, p.y, p.x + 1, p.y + 1}).at(0, 0);
}

bool SimPlatform::grabKey(int id, int modifiers, int key) {
  // heldElsewhere_ stands for combinations that another client already holds. A combination this
  // platform already grabbed is refused as well, whatever its id.
  for (const Combination& c : heldElsewhere_)
    if (c.modifiers == modifiers && c.key == key) return false;
  for (const Grab& g : grabs_)
    if (g.modifiers == modifiers && g.key == key) return false;  // as a second client would
  grabs_.push_back({id, modifiers, key});
  return true;
}

void SimPlatform::releaseKey(int id) {
  // Drops every grab with this id.
  std::erase_if(grabs_, [id](const Grab& g) { return g.id == id; });
}

bool SimPlatform::pressKey(int key, int modifiers) {
  // Delivers to the first matching grab only. False means that no grab took the key.
  for (const Grab& g : grabs_) {
    if (g.modifiers == modifiers && g.key == key) {
      deliver(g.id);
      return true;
    }
  }
  return false;
}

void SimPlatform::fireTimers() {
  // Each call ticks each running timer of each shown window once. A period of 0 or less counts as
  // stopped.
  for (Window* w : shownWindows())
    for (const auto& c : w->controls())
      if (c->kind() == ControlKind::Timer && c->period() > 0) tickTimer(*w, *c);
}

Point SimPlatform::position() {
  std::lock_guard lock(screenMutex_);
  return pointer_;
}

void SimPlatform::moveTo(Point p) {
  std::lock_guard lock(screenMutex_);
  // The pointer is snapped to the nearest point that a monitor shows, as X11Pointer does before it
  // warps.
  pointer_ = DesktopLayout{area_, monitors_}.nearestShown(p);
}

class SimPlatform::SimLiveScreen : public LiveScreen {
 public:
  // liveScreensHeld_ tells a test how many watchers are alive.
  explicit SimLiveScreen(SimPlatform& sim) : sim_(sim) { ++sim_.liveScreensHeld_; }
  ~SimLiveScreen() override { --sim_.liveScreensHeld_; }
  LiveAccess access() override { return sim_.liveScreenAccess_; }
  Point pointer() override { return ready() ? sim_.position() : Point{}; }
  // Unless access is Ready, a read gives the origin, a raster of r's size from Raster(w, h), or no
  // colour, and never the real screen.
  Raster grab(Rect r) override { return ready() ? sim_.grab(r) : Raster(r.width(), r.height()); }
  std::optional<ColourValue> pixelUnderPointer() override {
    return ready() ? sim_.pixelUnderPointer() : std::nullopt;
  }

 private:
  bool ready() const { return sim_.liveScreenAccess_ == LiveAccess::Ready; }
  SimPlatform& sim_;
};

class SimPlatform::SimPointerMover : public PointerMover {
 public:
  explicit SimPointerMover(SimPlatform& sim) : sim_(sim), direct_(directPointerMover(sim)) {}
  LiveAccess access() override { return sim_.moverAccess_; }
  void moveBy(int dx, int dy) override {
    // Moves are dropped unless access is Ready.
    if (sim_.moverAccess_ == LiveAccess::Ready) direct_->moveBy(dx, dy);
  }

 private:
  SimPlatform& sim_;
  std::unique_ptr<PointerMover> direct_;
};

std::unique_ptr<LiveScreen> SimPlatform::watchScreen() {
  return std::make_unique<SimLiveScreen>(*this);
}

std::unique_ptr<PointerMover> SimPlatform::pointerMover() {
  return std::make_unique<SimPointerMover>(*this);
}

MessageAnswer SimPlatform::messageBox(const std::string& text, MessageButtons buttons) {
  // Records the box, then runs one queued whileOpen_ input while openMessages_ is raised, so
  // raiseOpenDialog reports a dialog open. The answer is Ok for an Ok box and Yes otherwise,
  // unless a queued answer replaces it.
  messages_.push_back({text, buttons});
  if (!whileOpen_.empty()) {
    auto input = std::move(whileOpen_.front());
    whileOpen_.pop_front();
    ++openMessages_;
    input();
    --openMessages_;
  }
  MessageAnswer a = buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
  if (!answers_.empty()) {
    a = answers_.front();
    answers_.pop_front();
  }
  return a;
}

bool SimPlatform::raiseOpenDialog() {
  if (openMessages_ == 0) return false;
  ++dialogRaises_;
  return true;
}

void SimPlatform::processPendingEvents() {
  while (!posted_.empty()) {
    // Each task is popped before it runs, so tasks it posts are run in the same loop until none
    // are left.
    auto task = std::move(posted_.front());
    posted_.pop_front();
    task();
  }
}

int SimPlatform::run() {
  processPendingEvents();
  // 0 when nothing set an exit code.
  return exitCode_.value_or(0);
}

// A wait on the test's thread never blocks: it moves the clock to the next scripted input
// (which it posts and reports as waiting events) or to its own end. Elsewhere it blocks
// until the test has moved the clock far enough.
class SimPlatform::Timer : public WaitTimer {
 public:
  Timer(SimPlatform& sim, std::int64_t dueMs) : sim_(sim), dueMs_(dueMs) {}

  TimerWake wait() override {
    std::unique_lock lock(sim_.clockMutex_);
    // Only the test's own thread (uiThread_) moves the clock. Any other thread blocks until the
    // clock reaches dueMs_ or the platform ends, and then reports Due either way.
    if (std::this_thread::get_id() != sim_.uiThread_) {
      ++sim_.blockedWaits_;
      sim_.clockChanged_.wait(lock, [&] { return sim_.clockMs_ >= dueMs_ || sim_.ending_; });
      --sim_.blockedWaits_;
      return TimerWake::Due;
    }
    if (!sim_.posted_.empty()) return TimerWake::EventsWaiting;
    // Scripted input strictly before the due time comes first. With due 100 and input at 40, the
    // clock moves to 40, the input is posted, and the caller is told that events wait. A later
    // wait then goes on toward 100.
    if (!sim_.scriptedInput_.empty() && sim_.scriptedInput_.front().first < dueMs_) {
      auto [at, input] = std::move(sim_.scriptedInput_.front());
      sim_.scriptedInput_.pop_front();
      // max keeps the clock from going back when the input was scripted for a time already past.
      sim_.clockMs_ = std::max(sim_.clockMs_, at);
      sim_.posted_.push_back(std::move(input));
      lock.unlock();
      // Wakes waits on other threads that may now be due.
      sim_.clockChanged_.notify_all();
      return TimerWake::EventsWaiting;
    }
    sim_.clockMs_ = std::max(sim_.clockMs_, dueMs_);
    lock.unlock();
    sim_.clockChanged_.notify_all();
    return TimerWake::Due;
  }

 private:
  SimPlatform& sim_;
  const std::int64_t dueMs_;
};

SimPlatform::~SimPlatform() {
  {
    std::lock_guard lock(clockMutex_);
    // Set under the lock so that a waiter cannot miss it between its check and its sleep. Blocked
    // timers then return Due and read watches return false.
    ending_ = true;
  }
  clockChanged_.notify_all();
}

std::unique_ptr<WaitTimer> SimPlatform::armWaitTimer(std::chrono::milliseconds delay) {
  // A test switch: the caller gets no timer.
  if (refuseTimers_) return nullptr;
  return std::make_unique<Timer>(*this, nowMs() + delay.count());
}

int SimPlatform::blockedWaits() const {
  std::lock_guard lock(clockMutex_);
  return blockedWaits_;
}

std::int64_t SimPlatform::nowMs() const {
  std::lock_guard lock(clockMutex_);
  return clockMs_;
}

void SimPlatform::advanceClock(std::int64_t ms) {
  {
    std::lock_guard lock(clockMutex_);
    clockMs_ += ms;
  }
  clockChanged_.notify_all();
}

void SimPlatform::inputAt(std::int64_t atMs, std::function<void()> input) {
  std::lock_guard lock(clockMutex_);
  // Insertion comes after every entry at the same time, so inputs at equal times run in the order
  // they were added.
  auto it = std::find_if(scriptedInput_.begin(), scriptedInput_.end(),
                         [&](const auto& entry) { return entry.first > atMs; });
  scriptedInput_.insert(it, {atMs, std::move(input)});
}

// Waits for the test to say that the paint programs have read their files; the end of the
// platform wakes it with false.
class SimPlatform::ReadWatch : public FileReadWatch {
 public:
  explicit ReadWatch(SimPlatform& sim) : sim_(sim) {
    std::lock_guard lock(sim_.clockMutex_);
    // Only reads counted after the watch was made release it.
    readsAtStart_ = sim_.paintReads_;
  }
  bool waitForRead() override {
    std::unique_lock lock(sim_.clockMutex_);
    sim_.clockChanged_.wait(lock, [&] { return sim_.ending_ || sim_.paintReads_ > readsAtStart_; });
    // False only when the end of the platform woke it with no new read.
    return sim_.paintReads_ > readsAtStart_;
  }

 private:
  SimPlatform& sim_;
  int readsAtStart_ = 0;
};

void SimPlatform::paintProgramsRead() {
  {
    std::lock_guard lock(clockMutex_);
    ++paintReads_;
  }
  clockChanged_.notify_all();
}

qirvo::PaintStart SimPlatform::startPaintProgram(const std::string& path) {
  // The file is read at start, so the record keeps its bytes as they were then. A file that cannot
  // be opened records no bytes.
  std::ifstream in(pathFromUtf8(path), std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  qirvo::PaintStart start;
  start.release = paintRelease_;
  if (start.release == PaintRelease::AfterRead) start.watch = std::make_unique<ReadWatch>(*this);
  std::lock_guard lock(recordMutex_);
  // A refused start returns a default PaintStart and records nothing.
  if (refusePaint_) return {};
  paintStarts_.push_back({path, nowMs(), std::move(bytes)});
  start.result = StartResult::Started;
  return start;
}

std::vector<SimPlatform::RecordedPaintStart> SimPlatform::paintStarts() const {
  std::lock_guard lock(recordMutex_);
  return paintStarts_;
}

std::string SimPlatform::get(const std::string& url, std::size_t maxBytes) {
  std::lock_guard lock(recordMutex_);
  httpRequests_.push_back(url);
  // Records the URL and then returns at most maxBytes of the scripted body: a 10-byte body with
  // maxBytes 4 gives its first 4 bytes.
  return httpBody_.substr(0, maxBytes);
}

void SimPlatform::answerHttp(std::string body) {
  std::lock_guard lock(recordMutex_);
  httpBody_ = std::move(body);
}

std::vector<std::string> SimPlatform::httpRequests() const {
  std::lock_guard lock(recordMutex_);
  return httpRequests_;
}

}  // namespace qirvo
