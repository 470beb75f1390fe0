// 图片编辑 on the simulated backend: the temporary file, the one-second wait with the
// window live, the paint program's start and the removal five seconds later, on the
// simulated clock.
#include <filesystem>
#include <fstream>
#include <iterator>
#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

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
  fs::create_directory(tempFile());  // a folder where the file would go
  clickEdit();
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_NE(sim.messages()[0].text.find("无法写入"), std::string::npos);
  EXPECT_TRUE(sim.paintStarts().empty());
  EXPECT_EQ(sim.nowMs(), 0);
  EXPECT_EQ(pendingPaintRemovals(), 0);
}

// The file is the program's own: a link planted at its path is replaced, and the file it
// points to is never written.
TEST_F(PaintHandOff, APlantedLinkIsReplacedNeverWrittenThrough) {
  captureSomething();
  const fs::path victim = ownRunDirectory() / "victim.txt";
  std::ofstream(victim) << "precious";
  std::error_code ec;
  fs::create_symlink(victim, tempFile(), ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";
  clickEdit(1);
  EXPECT_EQ(fileBytes(victim), PictureBytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
  EXPECT_FALSE(fs::is_symlink(tempFile()));
  EXPECT_EQ(fileBytes(tempFile()), app.state().capturedPicture);
  sim.advanceClock(6000);
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tempFile())));
  EXPECT_TRUE(fs::exists(victim));
}

// A later click whose write fails leaves the file of the earlier click as it was; that
// file goes when its own removal comes due, not at once under its paint program's feet.
TEST_F(PaintHandOff, ALaterClickWhoseWriteFailsTakesNothingAway) {
#ifdef _WIN32
  GTEST_SKIP() << "no file size limit to make a write fail";
#else
  captureSomething();
  clickEdit(1);            // written at 0 s, started at 1 s, removal due at 6 s
  sim.advanceClock(2000);  // t = 3 s
  // Every write of more than 100 bytes now fails: the second click's write cannot finish.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  clickEdit(1);
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_NE(sim.messages()[0].text.find("无法写入"), std::string::npos);
  EXPECT_EQ(fileBytes(tempFile()), app.state().capturedPicture);
  sim.advanceClock(2999);  // t = 5.999 s
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(tempFile()));
  sim.advanceClock(1);
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(tempFile()));
  EXPECT_EQ(sim.paintStarts().size(), 1u);
#endif
}

// Where nothing tells when the paint program is ready, the file stays until it has been
// read, however long that takes, and never goes before the usual five seconds.
TEST_F(PaintHandOff, WhereNothingReportsReadinessTheFileStaysUntilRead) {
  captureSomething();
  sim.releasePaintFiles(PaintRelease::AfterRead);
  clickEdit(1);
  sim.advanceClock(60'000);  // a slow start: a minute and not read yet
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(tempFile()));
  sim.paintProgramsRead();
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(tempFile()));

  // Read at once: it still stays the usual five seconds.
  clickEdit(1);
  sim.paintProgramsRead();
  sim.advanceClock(4999);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(tempFile()));
  sim.advanceClock(1);
  waitForPaintRemovals(0);
  EXPECT_FALSE(fs::exists(tempFile()));
}

// A file that another program has written since (the user saving the edit under the same
// name) is no longer ours to remove.
TEST_F(PaintHandOff, AFileWrittenByTheUserSinceStays) {
  captureSomething();
  clickEdit(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ofstream(tempFile(), std::ios::binary | std::ios::trunc) << "the user's edit";
  sim.advanceClock(6000);
  waitForPaintRemovals(0);
  EXPECT_TRUE(fs::exists(tempFile()));
}

// When the program ends, whether a removal is still waiting, or nothing will ever tell when
// the file was read, or the end comes inside the one-second wait, the file goes with it.
TEST_F(PaintHandOff, TheEndOfTheProgramRemovesTheFile) {
  captureSomething();
  sim.releasePaintFiles(PaintRelease::AtExit);
  clickEdit(0);
  sim.advanceClock(24 * 3'600'000);
  EXPECT_TRUE(fs::exists(tempFile()));
  requestClose(sim, app.mainWindow());
  sim.processPendingEvents();
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_FALSE(fs::exists(tempFile()));
}

TEST_F(PaintHandOff, ClosingDuringTheWaitRemovesTheFile) {
  captureSomething();
  bool goneAtExit = false;
  sim.inputAt(500, [&] {
    ASSERT_TRUE(fs::exists(tempFile()));
    requestClose(sim, app.mainWindow());
    sim.processPendingEvents();
    goneAtExit = sim.exitCode() == 0 && !fs::exists(tempFile());
  });
  clickEdit(1);  // the simulated end does not stop the handler: it goes on to the start
  EXPECT_TRUE(goneAtExit);
}

}  // namespace
}  // namespace qirvo
