#pragma once

namespace qirvo {

// How a canvas keeps what is drawn on it: a transient canvas shows its background plus
// whatever was drawn since its last repaint; a persistent one keeps an image of its own.
enum class CanvasStore { Transient, Persistent };
// Where a canvas draws its background picture: once at the top-left, or repeated from there.
enum class CanvasPlacement { TopLeft, Tiled };
// How the pen combines with a pixel a line covers: it replaces it, or the pixel becomes
// NOT (pen XOR pixel), which with a black pen inverts it.
enum class CanvasDrawMode { Copy, NotXor };

}  // namespace qirvo
