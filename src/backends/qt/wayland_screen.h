#pragma once
#include <memory>

#include "backends/qt/screencopy_source.h"
#include "toolkit/screen_reader.h"

namespace qirvo {

// The screen of a Wayland session, where no client may read the screen by itself. A
// snapshot comes from the first source the session offers:
//
// 1. wlr-screencopy (sway, Hyprland and other wlroots desktops): at once, without asking;
// 2. the desktop portal's Screenshot, non-interactive (GNOME, KDE): the desktop asks the
//    user once ("Allow Applications to Take Screenshots?" on GNOME) and then answers in
//    under a second with a PNG file, which is read and removed at once.
//
// A refusal, or no answer within kSnapshotTimeoutMs, is reported with the desktop's own
// place where the permission is given. Live reads are not possible (liveReads false): the
// colour under the pointer is the one the program itself shows there (OwnPointer).
class WaylandScreen : public ScreenReader {
 public:
  static constexpr int kSnapshotTimeoutMs = 6000;
  static constexpr int kScreencopyTimeoutMs = 2000;

  WaylandScreen();
  Rect area() override;
  void takeSnapshot(SnapshotDone done) override;
  Raster grab(Rect r) override;
  std::optional<ColourValue> pixelUnderPointer() override;

 private:
  void takePortalSnapshot(SnapshotDone done);

  std::unique_ptr<ScreencopySource> screencopy_;
  bool screencopyTried_ = false;
};

// Where the user allows screenshots on the session's desktop, in its own words; empty where
// it is not known.
std::string screenshotPermissionPlace();

}  // namespace qirvo
