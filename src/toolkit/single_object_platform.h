#pragma once
#include "toolkit/platform.h"

namespace qirvo {

// A backend that offers every service from one object: the object is each service, and
// names what it offers of the screen, the pointer and the hotkeys as it is made.
class SingleObjectPlatform : public Platform,
                             public WindowSystem,
                             public ScreenReader,
                             public PointerDevice,
                             public SystemHotkeys,
                             public Dialogs,
                             public EventPump,
                             public ProgramLauncher,
                             public HttpClient {
 public:
  SingleObjectPlatform(ScreenReader::Offers screen, PointerDevice::Offers pointer,
                       bool hotkeysAvailable)
      : ScreenReader(screen), PointerDevice(pointer), SystemHotkeys(hotkeysAvailable) {}

  WindowSystem& windows() override { return *this; }
  ScreenReader& screen() override { return *this; }
  PointerDevice& pointer() override { return *this; }
  SystemHotkeys& hotkeys() override { return *this; }
  Dialogs& dialogs() override { return *this; }
  EventPump& events() override { return *this; }
  ProgramLauncher& launcher() override { return *this; }
  HttpClient& http() override { return *this; }
};

}  // namespace qirvo
