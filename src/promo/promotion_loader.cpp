/*
 * Reads the promotion address from the environment, falling back to the default when the variable
 * is unset or empty. Runs the worker that cuts the fetched body at its first zero byte and
 * searches it for the keyword before loading the page.
 */
#include "promo/promotion_loader.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "promo/gbk_search.h"
#include "state/app_context.h"

namespace qirvo {

std::string promotionUrlFromEnvironment() {
  const char* url = std::getenv(kPromotionUrlVariable);
  return url && *url ? std::string(url) : std::string(kDefaultPromotionUrl);
}

void loadPromotion(AppContext& app, const std::string& url, std::stop_token stop) {
  const std::string body = app.platform().http().get(url, kMaxPromotionBody);
  if (!containsGbk(textUpToZero(body), kPromotionKeywordGbk)) return;

  const MainWindowControls& ui = app.mainControls();
  Control& view = ui.promotionPage;
  view.setGeometry(6, 130, 390, 95);
  view.setAddress(url);
  // No limit on the rounds: a page that never finishes keeps the picture in view.
  while (!stop.stop_requested()) {
    // Polls every 100 ms, so a stop request is seen within one sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (view.statusText() == kPageFinishedStatus) {
      ui.promotionPicture.setVisible(false);
      view.setVisible(true);
      return;
    }
  }
}

}  // namespace qirvo
