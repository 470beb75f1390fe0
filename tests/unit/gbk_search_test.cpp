/*
 * Checks that containsGbk finds the keyword bytes only when they start on a GBK character
 * boundary, and only in the text that textUpToZero keeps before the first zero byte.
 */
#include "promo/gbk_search.h"

#include <gtest/gtest.h>

#include <string>

#include "promo/promotion_loader.h"

namespace qirvo {
namespace {

using namespace std::string_literals;

// The body is a std::string, built with the s suffix, so it can hold zero bytes past which a const
// char* would end.
struct SearchCase {
  const char* what;
  std::string body;
  bool found;
};

// The body as the loader takes it: up to its first zero byte, searched for "广告" in GBK.
TEST(PromotionKeyword, FoundOnlyAtGbkCharacterBoundariesBeforeTheFirstZero) {
  // Copied into a std::string so it can be joined to literals with +.
  const std::string gbk = kPromotionKeywordGbk;  // B9 E3 B8 E6
  const SearchCase cases[] = {
      {"at the start", gbk + "<html>", true},
      {"after ASCII", "<p>" + gbk + "</p>", true},
      {"after a two-byte character (你)", "\xC4\xE3" + gbk, true},
      {"misaligned: B9 is the second byte of a character", "\xC4\xB9\xE3\xB8\xE6", false},
      {"misaligned after an odd run of two-byte characters", "\xC4\xE3\xC4\xB9\xE3\xB8\xE6", false},
      {"before a zero byte", gbk + "\0tail"s, true},
      {"after a zero byte", "head\0"s + gbk, false},
      {"UTF-8 only", "<p>\xE5\xB9\xBF\xE5\x91\x8A</p>", false},
      {"in an error page",
       "<html><head><title>404 Not Found</title></head><body>" + gbk + "</body></html>", true},
      {"half the keyword at the end", "abc\xB9\xE3", false},
      {"a lone lead byte at the end", "abc\xB9", false},
      {"empty", "", false},
  };
  // The cut at the first zero comes before the search, so the keyword after "head\0" is never
  // seen.
  for (const auto& c : cases) EXPECT_EQ(containsGbk(textUpToZero(c.body), gbk), c.found) << c.what;
}

}  // namespace
}  // namespace qirvo
