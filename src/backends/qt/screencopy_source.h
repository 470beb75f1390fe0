#pragma once
#include <memory>
#include <optional>
#include <string>

#include "picture/raster.h"

namespace qirvo {

// A compositor protocol that copies an output's pixels into the client's memory, without
// asking the user: wlr-screencopy, offered by sway, Hyprland and the other wlroots
// desktops. Exact to the pixel; the copy takes tens of milliseconds. Built only where the
// Wayland client library was found (wayland/wlr_screencopy.cpp), and present only where
// the compositor offers the protocol.
class ScreencopySource {
 public:
  virtual ~ScreencopySource() = default;
  // The pixels of the output named `output` (the first output when none has that name),
  // in device pixels; none when the compositor failed the copy or took longer than
  // `timeoutMs`.
  virtual std::optional<Raster> capture(const std::string& output, int timeoutMs) = 0;
};

// A connection of its own to the session's compositor; null when there is no Wayland
// display, the compositor does not offer the protocol, or the program was built without it.
std::unique_ptr<ScreencopySource> connectScreencopy();

}  // namespace qirvo
