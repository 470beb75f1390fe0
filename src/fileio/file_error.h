#pragma once
#include <chrono>
#include <system_error>

namespace qirvo {

// How long reading or writing waits on another program: for a FIFO's other end to be
// opened, and then for each further piece of data to move. A script that feeds a picture
// through a pipe is far quicker; a FIFO that nobody opens must not hold a script forever.
inline constexpr std::chrono::milliseconds kWaitForOtherEnd{5000};
inline constexpr std::chrono::milliseconds kWaitForData{30000};

// Failures that are no system error: they come from the rules of this folder. Carried in a
// std::error_code beside the system's own, so a caller tells the user either kind alike.
enum class FileError {
  NoReader = 1,    // a FIFO that no program opened for reading within kWaitForOtherEnd
  NoWriter,        // a FIFO that no program opened for writing within kWaitForOtherEnd
  ReadStalled,     // no data came within kWaitForData
  WriteStalled,    // the reader took nothing within kWaitForData
  TooLarge,        // longer than the caller's limit
  NotRegularFile,  // a device, FIFO or socket where only a regular file is written
};

const std::error_category& fileErrorCategory();

inline std::error_code make_error_code(FileError e) {
  return {static_cast<int>(e), fileErrorCategory()};
}

}  // namespace qirvo

template <>
struct std::is_error_code_enum<qirvo::FileError> : std::true_type {};
