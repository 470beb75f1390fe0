/*
 * Converts between the core's UTF-8 and the UTF-16 of the W functions, and reads a window's text
 * as UTF-8.
 */
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace qirvo {

// The core's texts are UTF-8; the W functions take UTF-16.
inline std::wstring wideOf(std::string_view utf8) {
  // Empty input returns at once. The first call, without a buffer, only measures the result in
  // UTF-16 units, and the second call fills it.
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

inline std::string utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  // This uses the same measure-then-fill pattern, counted in bytes.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

inline std::string windowTextOf(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  // The extra unit is room for the terminating null that GetWindowTextW writes.
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), n + 1);
  // The string is cut to the units actually copied, and to zero when the call fails.
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return utf8Of(text);
}

}  // namespace qirvo
