#pragma once
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "picture/colour_value.h"
#include "picture/picture_bytes.h"
#include "picture/pixel_reader.h"
#include "state/workers.h"

namespace qirvo {

// The one program-wide record: what more than one feature reads. Everything starts zero,
// empty or without a thread. What only one feature needs stays with it (the capture
// editor's selection, for one, is a SelectionEditor of the capture window's).
struct AppState {
  PictureBytes capturedPicture;
  // Atomic because a running colour-key pass reads them while a new capture may set them.
  std::atomic<int> capturedWidth = 0;
  std::atomic<int> capturedHeight = 0;
  bool transparentMade = false;

  std::unique_ptr<PixelReader> pixelReader;
  WorkerHandle keyingThread;
  WorkerHandle despeckleThread;

  bool magnifierCloseRequested = false;

  std::filesystem::path runDirectory;
  // The promotion endpoint, fixed at start-up.
  std::string promotionUrl;
};

}  // namespace qirvo
