#pragma once
#include <string_view>

namespace qirvo {

// Whether `text` holds `keyword` at a character boundary of GBK text: the search moves on
// one character at a time, a byte of 0x80 or more taking the byte after it along, so the
// second half of one character and the first half of the next never make a match.
bool containsGbk(std::string_view text, std::string_view keyword);

// The bytes of a body up to its first zero byte, or all of them when none is zero.
std::string_view textUpToZero(std::string_view body);

}  // namespace qirvo
