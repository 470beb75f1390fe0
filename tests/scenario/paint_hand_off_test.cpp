// 图片编辑 on the simulated backend: the temporary file, the one-second wait with the
// window live, the paint program's start and the removal five seconds later, on the
// simulated clock.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/utf8_path.h"
#include "scenario_fixture.h"

namespace qirvo {
namespace {

namespace fs = std::filesystem;

class PaintHandOff : public ScenarioTest {
 protected:
  // A click, then the wait until the removals it started have taken their time from the
  // clock (the simulated clock moves only when the test says so).
  void clickEdit(int removalsAfter = 0) {
    clickButton(control("按钮_图片编辑"));
    for (int i = 0; i < 5000 && sim.blockedWaits() < removalsAfter; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(sim.blockedWaits(), removalsAfter);
  }
  // The name is UTF-8 text, as the program builds it; a plain narrow literal would be read
  // in the system's code page on Windows.
  fs::path tempFile() { return ownRunDirectory() / pathFromUtf8("Qirvo图片.bmp"); }

  PictureBytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Something to capture: a patterned square on the desktop.
  void captureSomething() {
    ownRunDirectory();
    Raster& desktop = sim.desktop();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x)
        desktop.set(100 + x, 100 + y, makeColour(x * 5, y * 6, (x ^ y) & 0xFF));
    captureRegion({100, 100, 150, 140});
    ASSERT_FALSE(app.state().capturedPicture.empty());
  }
};

TEST_F(PaintHandOff, BeforeAnyCaptureTellsSoAndWritesNothing) {
  ownRunDirectory();
  clickEdit();
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_EQ(sim.messages()[0].text, "请先截取你需要找的图片!");
  EXPECT_FALSE(fs::exists(tempFile()));
  EXPECT_TRUE(sim.paintStarts().empty());
  EXPECT_EQ(sim.nowMs(), 0);  // no wait either
  EXPECT_EQ(pendingPaintRemovals(), 0);
}

TEST_F(PaintHandOff, HandsOverTheCapturedBytesAfterATransparentPictureAndRemovesThemLater) {
  captureSomething();
  press("画板2", {3, 3});
  finishPasses();
  ASSERT_TRUE(app.state().transparentMade);
  ASSERT_NE(canvas("画板3").getPicture(), app.state().capturedPicture);

  clickEdit(1);
  EXPECT_TRUE(sim.messages().empty());
  const auto starts = sim.paintStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(pathFromUtf8(starts[0].path), tempFile());
  EXPECT_EQ(starts[0].atMs, 1000);  // one second after the click
  EXPECT_EQ(starts[0].fileBytes, app.state().capturedPicture);
  EXPECT_EQ(fileBytes(tempFile()), app.state().capturedPicture);

  // Five seconds after the start, not earlier.
  sim.advanceClock(4999);
  EXPECT_TRUE(fs::exists(tempFile()));
  sim.advanceClock(1);
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(PaintHandOff, AnEarlierClicksRemovalLeavesTheFileOfALaterClick) {
  captureSomething();
  clickEdit(1);  // t = 0: written, started at 1 s, removal due at 6 s
  sim.advanceClock(2000);
  clickEdit(2);  // t = 3 s: written again, started at 4 s, removal due at 9 s
  EXPECT_EQ(sim.nowMs(), 4000);
  sim.advanceClock(2000);  // t = 6 s: the first removal comes due
  waitForPaintRemovals(1);
  EXPECT_EQ(fileBytes(tempFile()), app.state().capturedPicture);
  sim.advanceClock(3000);  // t = 9 s: the second one
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(PaintHandOff, TheWindowStaysLiveDuringTheWaitASecondClickIncluded) {
  captureSomething();
  bool savedDuringWait = false;
  // A save with no name, then a second 图片编辑 click, both inside the first click's wait.
  sim.inputAt(300, [&] {
    clickButton(control("按钮_保存图片"));
    savedDuringWait = sim.paintStarts().empty();
  });
  sim.inputAt(500, [&] { clickEdit(1); });
  clickEdit(2);
  EXPECT_TRUE(savedDuringWait);
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_EQ(sim.messages()[0].text, "请输入图片名");
  // The nested click ran to its end (its own second of waiting) inside the first one's.
  const auto starts = sim.paintStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].atMs, 1500);
  EXPECT_EQ(starts[1].atMs, 1500);
  sim.advanceClock(5000);
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(PaintHandOff, NoPaintProgramIsReportedAndTheFileGoesAtOnce) {
  captureSomething();
  sim.refusePaintProgram(true);
  clickEdit();
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_NE(sim.messages()[0].text.find("画图程序"), std::string::npos);
  EXPECT_FALSE(fs::exists(tempFile()));
  EXPECT_EQ(pendingPaintRemovals(), 0);
}

TEST_F(PaintHandOff, AFileThatCannotBeWrittenIsReportedAndNothingStarts) {
  captureSomething();
  app.state().runDirectory = ownRunDirectory() / "gone";
  clickEdit();
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_NE(sim.messages()[0].text.find("无法写入"), std::string::npos);
  EXPECT_TRUE(sim.paintStarts().empty());
  EXPECT_EQ(sim.nowMs(), 0);
  EXPECT_EQ(pendingPaintRemovals(), 0);
}

}  // namespace
}  // namespace qirvo
