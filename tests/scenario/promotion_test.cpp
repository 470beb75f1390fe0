// The promotion loader on the simulated backend, its HTTP answer scripted.
#include <stop_token>
#include <string>

#include "promo/promotion_loader.h"
#include "scenario_fixture.h"

namespace qirvo {
namespace {

using Promotion = ScenarioTest;

TEST_F(Promotion, WithoutAnAnswerThePictureStays) {
  // The loader that start-up ran asked the default address and got nothing.
  for (int i = 0; i < 2000 && sim.httpRequests().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(sim.httpRequests().size(), 1u);
  EXPECT_EQ(sim.httpRequests()[0], app.state().promotionUrl);
  EXPECT_TRUE(control("图片框_广告").visible());
  EXPECT_FALSE(control("超文本浏览框_广告").visible());
  EXPECT_EQ(control("超文本浏览框_广告").address(), "");
}

TEST_F(Promotion, AKeywordLoadsThePageAndSwapsItInOnceFinished) {
  // The start-up loader must have had its (empty) answer first, or it could find the
  // keyword too and place the default address.
  for (int i = 0; i < 2000 && sim.httpRequests().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(sim.httpRequests().size(), 1u);
  sim.answerHttp(std::string("<p>") + kPromotionKeywordGbk + "</p>");
  std::jthread loader(
      [&](std::stop_token stop) { loadPromotion(app, "http://127.0.0.1:9/", stop); });
  Control& view = control("超文本浏览框_广告");
  Control& picture = control("图片框_广告");
  for (int i = 0; i < 2000 && view.address().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(view.address(), "http://127.0.0.1:9/");
  EXPECT_EQ(view.geometry(), (Rect{6, 130, 396, 225}));
  // Still loading: the picture stays, the view hidden.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(picture.visible());
  EXPECT_FALSE(view.visible());
  view.setStatusText("完成");
  loader.join();  // it ends once it has swapped
  EXPECT_FALSE(picture.visible());
  EXPECT_TRUE(view.visible());
}

}  // namespace
}  // namespace qirvo
