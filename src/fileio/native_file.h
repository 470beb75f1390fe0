#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace qirvo {

// What the careful writer and the bounded reader need from the system beyond
// std::filesystem: a file made only while its name is free, writing into a file that
// exists, and reading that never waits without end. native_file_posix.cpp serves Linux and
// the other POSIX systems, native_file_windows.cpp Windows; CMake builds one of them.

struct NewFile {
  bool created = false;  // the file exists now (and is the caller's to remove on failure)
  std::error_code error;
};

// Creates `path` only while no entry of that name exists (a symbolic link there is an
// existing entry and is never followed), with permission bits no wider than `mode` (the
// umask narrows them further), writes every byte and closes it.
NewFile createFileExclusively(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes, std::filesystem::perms mode);

// Opens the existing file at `path`, through links as the system follows them, and writes
// every byte from its start; a regular file is then cut to that length. Never creates a
// file. A FIFO gets kWaitForOtherEnd for a reader to come and kWaitForData for each piece.
std::error_code writeIntoFile(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes);

// Gives `to` the owner and group of `from` where the system allows it; nothing otherwise.
void copyOwner(const std::filesystem::path& from, const std::filesystem::path& to);

// A file opened for reading. Opening never waits, not even for a FIFO's writer.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // A folder is refused here (std::errc::is_a_directory).
  std::error_code open(const std::filesystem::path& path);

  // Reads up to into.size() bytes; 0 at the end of the data. A FIFO whose writer has not
  // come yet is given kWaitForOtherEnd, and a pipe or device kWaitForData for each piece,
  // before `error` tells so.
  std::size_t read(std::span<std::uint8_t> into, std::error_code& error);

 private:
  int fd_ = -1;
  bool waitsForWriter_ = false;  // a FIFO that has given nothing yet
};

}  // namespace qirvo
