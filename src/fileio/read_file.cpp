#include "fileio/read_file.h"

#include <algorithm>

#include "fileio/file_error.h"
#include "fileio/native_file.h"

namespace qirvo {

namespace {

// Reads in pieces of at most this much, so a length that the data never reaches costs no
// more memory than the data that came.
constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;

}  // namespace

ReadFile readFile(const std::filesystem::path& path, const NeededLength& needed,
                  std::uint64_t largest) {
  ReadFile result;
  InputFile in;
  if ((result.error = in.open(path))) return result;
  for (std::uint64_t wanted = needed({}); result.bytes.size() < wanted;
       wanted = needed(result.bytes)) {
    if (wanted > largest) {
      result.error = FileError::TooLarge;
      return result;
    }
    const std::size_t have = result.bytes.size();
    result.bytes.resize(have + static_cast<std::size_t>(std::min(wanted - have, kPiece)));
    const std::size_t got = in.read(std::span(result.bytes).subspan(have), result.error);
    result.bytes.resize(have + got);
    if (result.error || got == 0) break;
  }
  return result;
}

}  // namespace qirvo
