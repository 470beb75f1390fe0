#pragma once
#include <string>

#include "toolkit/screen_reader.h"

namespace qirvo {

// What the user reads when a capture cannot open because no snapshot came: what happened,
// and what to do about it. The previous capture stays as it was.
std::string snapshotRefusedMessage(const SnapshotRefused& refused);

}  // namespace qirvo
