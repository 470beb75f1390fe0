/*
 * Searches GBK text whole character by whole character, and cuts a body at its first zero byte.
 */
#include "promo/gbk_search.h"

namespace qirvo {

bool containsGbk(std::string_view text, std::string_view keyword) {
  // An empty keyword matches any text, even an empty one.
  if (keyword.empty()) return true;
  std::size_t i = 0;
  while (i + keyword.size() <= text.size()) {
    if (text.compare(i, keyword.size(), keyword) == 0) return true;
    i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
  }
  return false;
}

std::string_view textUpToZero(std::string_view body) {
  const std::size_t zero = body.find('\0');
  return zero == std::string_view::npos ? body : body.substr(0, zero);
}

}  // namespace qirvo
