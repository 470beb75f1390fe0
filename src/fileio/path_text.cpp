/*
 * Makes paths fit for a one-line message: a UTF-8 check decides whether a path shows unchanged,
 * and otherwise each well-formed multi-byte character is copied whole while control characters and
 * stray bytes become C escapes; findControlCharacter uses the same control tests on raw bytes
 * without decoding.
 */
#include "fileio/path_text.h"

#include <cstdio>

namespace qirvo {

namespace {

// A C1 control is encoded as 0xC2 followed by 0x80 to 0x9F; a lone 0xC2 at the end of the text is
// not one.
bool isC1At(std::string_view text, std::size_t i) {
  if (static_cast<unsigned char>(text[i]) != 0xC2 || i + 1 >= text.size()) return false;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  return next >= 0x80 && next <= 0x9F;
}

bool isC0OrDelete(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

// The length of the well-formed UTF-8 sequence that starts at `i`, 0 for a byte that starts
// none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t sequenceAt(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  // Only the second byte's range narrows: from 0xA0 after 0xE0 against overlong forms, to 0x9F
  // after 0xED against surrogates, from 0x90 after 0xF0, and to 0x8F after 0xF4 so nothing passes
  // U+10FFFF; E0 80 80 therefore gives 0.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

bool needsQuotes(std::string_view text) {
  if (text.empty()) return true;  // it would not show at all
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = sequenceAt(text, i);
    if (length == 0 || isC0OrDelete(static_cast<unsigned char>(text[i])) || isC1At(text, i))
      return true;
    i += length;
  }
  return false;
}

}  // namespace

std::size_t findControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (isC0OrDelete(static_cast<unsigned char>(text[i])) || isC1At(text, i)) return i;
  return std::string_view::npos;
}

std::string pathForMessage(std::string_view path) {
  if (!needsQuotes(path)) return std::string(path);
  std::string out = "\"";
  for (std::size_t i = 0; i < path.size();) {
    const auto b = static_cast<unsigned char>(path[i]);
    const std::size_t length = sequenceAt(path, i);
    // A C1 control falls through to the switch one byte at a time, so U+0085 (C2 85) prints as
    // \xc2 and then \x85, since 85 alone starts no sequence.
    if (length > 1 && !isC1At(path, i)) {
      out.append(path.substr(i, length));
      i += length;
      continue;
    }
    // One byte: printable ASCII, or one to escape.
    switch (b) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          out += static_cast<char>(b);
        } else {
          char escaped[8];
          // Backslash, x, two hex digits and the terminator use 5 of the 8 bytes.
          std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
          out += escaped;
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

}  // namespace qirvo
