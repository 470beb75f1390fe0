/*
 * Turns a pointer shape into a native cursor. Standard shapes map to system cursors. Cursor file
 * bytes are parsed by cursorFromFile and cached per byte string. Any shape that cannot be made
 * falls back to the arrow.
 */
#include "backends/win32/win32_cursors.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qirvo {

namespace {

// Little-endian reads. The caller must check that the bytes at `at` exist.
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// CreateIconFromResourceEx takes a cursor resource: the hot spot as two words, then the
// image of the first entry, without the file's 6-byte header and 16-byte directory entry.
HCURSOR cursorFromFile(const std::vector<std::uint8_t>& file) {
  constexpr std::size_t kHeader = 6 + 16;
  // The type word must be 2, which marks a cursor file, and the count must be at least one. Only
  // the first directory entry is used.
  if (file.size() < kHeader || le16(file, 2) != 2 || le16(file, 4) < 1) return nullptr;
  // The first directory entry holds the hot spot at bytes 4 and 6, the image size at 8 and the
  // image offset at 12.
  const std::uint16_t hotX = le16(file, 6 + 4);
  const std::uint16_t hotY = le16(file, 6 + 6);
  const std::uint32_t size = le32(file, 6 + 8);
  const std::uint32_t offset = le32(file, 6 + 12);
  // Comparing size with the room left, rather than offset + size with the file size, cannot
  // overflow. For example, a 100-byte file with offset 40 and size 70 is refused, because 70 > 60.
  if (offset > file.size() || size > file.size() - offset) return nullptr;
  std::vector<BYTE> resource(4 + size);
  resource[0] = static_cast<BYTE>(hotX & 0xFF);
  resource[1] = static_cast<BYTE>(hotX >> 8);
  resource[2] = static_cast<BYTE>(hotY & 0xFF);
  resource[3] = static_cast<BYTE>(hotY >> 8);
  std::copy(file.begin() + offset, file.begin() + offset + size, resource.begin() + 4);
  return reinterpret_cast<HCURSOR>(
      CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), FALSE,
                               0x00030000, 0, 0, LR_DEFAULTCOLOR));
}

HCURSOR system(LPCWSTR id) {
  return LoadCursorW(nullptr, id);
}

}  // namespace

HCURSOR cursorFor(const PointerShape& shape) {
  if (shape.kind == PointerShape::Kind::CursorFile) {
    // Pointer tables are refilled at every capture with the same bytes: make each once.
    static std::map<std::string, HCURSOR> made;
    const std::string key(shape.cursorFile.begin(), shape.cursorFile.end());
    auto it = made.find(key);
    // A failed parse is cached as null too, so the same bytes are never parsed again and always
    // give the arrow.
    if (it == made.end()) it = made.emplace(key, cursorFromFile(shape.cursorFile)).first;
    return it->second ? it->second : system(IDC_ARROW);
  }
  if (shape.kind == PointerShape::Kind::Default) return system(IDC_ARROW);
  switch (shape.standard) {
    case StandardPointer::SizeAll:
      return system(IDC_SIZEALL);
    case StandardPointer::SizeNESW:
      return system(IDC_SIZENESW);
    case StandardPointer::SizeNS:
      return system(IDC_SIZENS);
    case StandardPointer::SizeNWSE:
      return system(IDC_SIZENWSE);
    case StandardPointer::SizeWE:
      return system(IDC_SIZEWE);
    case StandardPointer::Arrow:
      break;
  }
  return system(IDC_ARROW);
}

}  // namespace qirvo
