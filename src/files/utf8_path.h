#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace qirvo {

// Texts of the program are UTF-8; file names cross into the platform's own encoding here,
// so names compare and round-trip the same on every platform.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// A folder as the system's calls should take it: with a final separator, so that a bare
// drive ("C:", the folder of a program at a drive's root) means the drive's root, not the
// drive's current folder.
inline std::filesystem::path asDirectory(const std::filesystem::path& folder) {
  std::filesystem::path out = folder;
  const auto& text = out.native();
  if (!text.empty() && text.back() != std::filesystem::path::preferred_separator)
    out += std::filesystem::path::preferred_separator;
  return out;
}

}  // namespace qirvo
