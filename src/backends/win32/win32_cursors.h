#pragma once
#include <windows.h>

#include "toolkit/pointer_shape.h"

namespace qirvo {

// The native cursor of a pointer shape; .cur bytes are turned into a cursor once and kept.
HCURSOR cursorFor(const PointerShape& shape);

}  // namespace qirvo
