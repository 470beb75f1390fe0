#pragma once
#include <QObject>

#include "backends/qt/screencast_plugin/screencast_api.h"
#include "toolkit/live_screen.h"

namespace qirvo {

class PortalSession;

// The live screen of a Wayland desktop that offers the portal's ScreenCast with the pointer
// as metadata (GNOME, KDE): one monitor streamed over PipeWire (libqirvo_screencast.so,
// loaded now if not yet), its frames read where the magnifier looks, the pointer's place
// from the stream. The desktop asks the user the first time ("Share" on GNOME); the
// session is kept "until revoked" with the portal's restore token in the user's state
// folder, so later openings ask nothing. Dropping the object closes the session, and the
// stream with it.
//
// Without the portal's ScreenCast it is NoSource; without pointer metadata (wlroots
// desktops) NoPointer; a refusal Denied; a dialog unanswered for kStartTimeoutMs NoAnswer;
// the sharing stopped by the user, or a broken stream, Ended.
class PortalLiveScreen : public QObject, public LiveScreen {
  Q_OBJECT

 public:
  static constexpr int kStartTimeoutMs = 300'000;

  PortalLiveScreen();
  ~PortalLiveScreen() override;

  LiveAccess access() override;
  Point pointer() override;
  Raster grab(Rect r) override;
  std::optional<ColourValue> pixelUnderPointer() override;

 private:
  void createSession();
  void selectSources();
  void startSession();
  void openStream(std::uint32_t node, QPoint logicalPosition);
  void fail(LiveAccess why);

  LiveAccess access_ = LiveAccess::Asking;
  PortalSession* session_ = nullptr;  // a child
  QirvoCast* cast_ = nullptr;
  // The stream's top-left corner on the desktop, in device pixels.
  Point origin_;
  Point lastPointer_;
};

}  // namespace qirvo
