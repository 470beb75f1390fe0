#pragma once
#include <cstddef>
#include <stop_token>
#include <string>

namespace qirvo {

class AppContext;

// No maker's server here: a default build asks a name under the reserved ".invalid"
// domain, which never resolves, so it contacts nobody. QIRVO_PROMOTION_URL overrides it.
inline constexpr const char* kDefaultPromotionUrl = "http://promotion.qirvo.invalid/";
inline constexpr const char* kPromotionUrlVariable = "QIRVO_PROMOTION_URL";

// The keyword "广告" as GBK bytes.
inline constexpr const char* kPromotionKeywordGbk = "\xB9\xE3\xB8\xE6";

// Enough for any promotion text; a server that streams without end is cut off here.
inline constexpr std::size_t kMaxPromotionBody = 1 << 20;

std::string promotionUrlFromEnvironment();

// The promotion worker: GET the address; if its text holds the keyword, load the page into
// the hidden HTML view over the panel and swap it in for the picture once it has finished.
// A stop request (only ever made when the program's objects go away in tests) ends it.
void loadPromotion(AppContext& app, const std::string& url, std::stop_token stop);

}  // namespace qirvo
