#pragma once

namespace qirvo {

// Shown when an action needs the captured picture and no capture has been made yet.
inline constexpr const char* kCaptureFirstMessage = "请先截取你需要找的图片!";

}  // namespace qirvo
