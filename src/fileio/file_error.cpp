/*
 * Turns FileError values into the text a std::error_code prints, through one category object that
 * make_error_code attaches to every such code.
 */
#include "fileio/file_error.h"

#include <string>

namespace qirvo {

namespace {

class FileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "qirvo file"; }
  std::string message(int value) const override {
    // Waits print as whole seconds, and duration_cast truncates: kWaitForOtherEnd's 5000 ms reads
    // "5 s", and 1500 ms would read "1 s".
    const auto seconds = [](std::chrono::milliseconds wait) {
      return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + " s";
    };
    switch (static_cast<FileError>(value)) {
      case FileError::NoReader:
        return "no program opened it for reading within " + seconds(kWaitForOtherEnd);
      case FileError::NoWriter:
        return "no program opened it for writing within " + seconds(kWaitForOtherEnd);
      case FileError::ReadStalled:
        return "no data came for " + seconds(kWaitForData);
      case FileError::WriteStalled:
        return "the reading program took no data for " + seconds(kWaitForData);
      case FileError::TooLarge:
        return "too large";
      case FileError::NotRegularFile:
        return "not a regular file";
    }
    // Reached for any int that names no FileError, such as 0.
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& fileErrorCategory() {
  // Built once, on the first call; std::error_category compares by address, so every code must
  // point to this one object.
  static const FileErrorCategory category;
  return category;
}

}  // namespace qirvo
