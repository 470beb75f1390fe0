/*
 * Adapts a screen reader and pointer device that work at any moment to LiveScreen and
 * PointerMover; the adapters hold only references, so both services must outlive the returned
 * objects.
 */
#include "toolkit/live_screen.h"

#include "toolkit/pointer_device.h"
#include "toolkit/screen_reader.h"

namespace qirvo {

namespace {

class DirectLiveScreen : public LiveScreen {
 public:
  DirectLiveScreen(ScreenReader& screen, PointerDevice& pointer)
      : screen_(screen), pointer_(pointer) {}

  LiveAccess access() override {
    // Both live reads are needed; lacking either gives NoSource, never a partial state such as
    // NoPointer.
    return screen_.offers().liveReads && pointer_.offers().reads ? LiveAccess::Ready
                                                                 : LiveAccess::NoSource;
  }
  Point pointer() override { return pointer_.position(); }
  Raster grab(Rect r) override { return screen_.grab(r); }
  std::optional<ColourValue> pixelUnderPointer() override { return screen_.pixelUnderPointer(); }

 private:
  ScreenReader& screen_;
  PointerDevice& pointer_;
};

class DirectPointerMover : public PointerMover {
 public:
  explicit DirectPointerMover(PointerDevice& pointer) : pointer_(pointer) {}

  LiveAccess access() override {
    return pointer_.offers().moves ? LiveAccess::Ready : LiveAccess::NoSource;
  }
  void moveBy(int dx, int dy) override {
    // Read just before moving, so moveBy(3, -2) from (100, 50) goes to (103, 48).
    const Point p = pointer_.position();
    pointer_.moveTo({p.x + dx, p.y + dy});
  }

 private:
  PointerDevice& pointer_;
};

}  // namespace

std::unique_ptr<LiveScreen> directLiveScreen(ScreenReader& screen, PointerDevice& pointer) {
  return std::make_unique<DirectLiveScreen>(screen, pointer);
}

std::unique_ptr<PointerMover> directPointerMover(PointerDevice& pointer) {
  return std::make_unique<DirectPointerMover>(pointer);
}

}  // namespace qirvo
