#include "files/leftovers.h"

#include <system_error>

#include "fileio/temporary_name.h"
#include "files/utf8_path.h"

namespace qirvo {

namespace fs = std::filesystem;

void removeOwnLeftovers(const fs::path& folder, std::chrono::seconds olderThan) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(asDirectory(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& entry = it->path();
    if (!isOwnTemporaryName(utf8FromPath(entry.filename()))) continue;
    std::error_code entryError;
    // A link under such a name is no leftover of ours: what it points to stays.
    if (!fs::is_regular_file(fs::symlink_status(entry, entryError))) continue;
    const auto written = fs::last_write_time(entry, entryError);
    if (entryError || now - written < olderThan) continue;
    fs::remove(entry, entryError);
  }
}

}  // namespace qirvo
