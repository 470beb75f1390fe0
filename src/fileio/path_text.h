#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qirvo {

// Where the first control character in `text` (UTF-8) starts: the C0 controls (NUL, tab,
// line breaks, ESC ...), DEL, and the C1 controls U+0080 to U+009F; npos when there is none.
// None of them belongs in a file name: they come in with a paste or a careless script.
std::size_t findControlCharacter(std::string_view text);

// A path as a one-line message shows it: unchanged while it is printable UTF-8; otherwise (and
// when empty) in double quotes, with control characters and bytes that are no UTF-8 written as C
// escapes
// (\n, \t, \x1b ...), so that a line break or an escape sequence in a name can neither split
// the message nor reach the terminal.
std::string pathForMessage(std::string_view path);

}  // namespace qirvo
