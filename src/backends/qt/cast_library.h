#pragma once
#include "backends/qt/screencast_plugin/screencast_api.h"

namespace qirvo {

// libqirvo_screencast.so, loaded beside the program the first time a screen-cast stream is to
// be read, and kept for the rest of the run; null when it is missing, does not load or is of
// another version (the reason goes to stderr once). Only the user-interface thread calls it.
const QirvoCastApi* castLibrary();

}  // namespace qirvo
