#pragma once

namespace qirvo {

class Window;

// Native windows for the core's Window models. Every backend offers all of it.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Makes the native view without showing it; showWindow maps it.
  virtual void createWindow(Window& w) = 0;
  virtual void showWindow(Window& w) = 0;
  virtual void bringToFront(Window& w) = 0;
  // Queues the close of an open window. When it is carried out the backend calls
  // finishClose(w) and then drops its native view.
  virtual void postClose(Window& w) = 0;
  // Carries out a queued close of w now.
  virtual void completeClose(Window& w) = 0;
};

// Runs the will-be-destroyed handler and marks the window closed; called by backends.
void finishClose(Window& w);

}  // namespace qirvo
