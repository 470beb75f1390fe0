/*
 * Checks that keying a picture through keyPicture gives the same bytes as saving from the window
 * with matching settings. A seeded random desktop of five colours is captured at one origin in
 * several sizes. Each case drives the window's threshold, 去背景, background, press and optional 去杂
 * choice, saves window.bmp and reads it back, then copies the same region by blit and compares the
 * encoded keyPicture result with it.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "cli/key_picture.h"
#include "scenario_fixture.h"

namespace qirvo {
namespace {

namespace fs = std::filesystem;

using CommandLineKeying = ScenarioTest;

struct Case {
  int width;
  int height;
  Point pressAt;  // on 画板2, within the part its holder shows
  const char* threshold;
  KeyMode mode;
  ColourValue background;
  SpeckleMode despeckle;
};

// Keying a W x H picture on the command line gives the bytes that 保存透明图片 writes after
// a capture of W x H with the same press, threshold, 去背景, background colour and 去杂 item.
TEST_F(CommandLineKeying, GivesTheBytesTheWindowSaves) {
  const fs::path dir = ownRunDirectory();
  const ColourValue near[] = {makeColour(200, 100, 50), makeColour(190, 95, 48),
                              makeColour(30, 160, 220), kBlack, kWhite};
  // A fixed seed, so every run paints the same desktop and a failure repeats.
  std::mt19937 random(12);
  std::uniform_int_distribution<int> pick(0, 4);
  Raster& desktop = sim.desktop();
  for (int y = 0; y < desktop.height(); ++y)
    for (int x = 0; x < desktop.width(); ++x) desktop.set(x, y, near[pick(random)]);

  const Case cases[] = {
      {1, 1, {0, 0}, "1.0", KeyMode::KeepMatching, kBlack, SpeckleMode::Off},
      {2, 2, {1, 1}, "1.0", KeyMode::RemoveBackground, kWhite, SpeckleMode::Off},
      {50, 40, {10, 10}, "0.9", KeyMode::RemoveBackground, kWhite, SpeckleMode::ThreeNeighbours},
      {50, 40, {3, 7}, "1.0", KeyMode::KeepMatching, kBlack, SpeckleMode::AllFourNeighbours},
      {250, 30, {99, 5}, "0.95", KeyMode::KeepMatching, makeColour(1, 2, 3), SpeckleMode::Off},
      {120, 130, {20, 99}, "0.5", KeyMode::RemoveBackground, kBlack, SpeckleMode::ThreeNeighbours},
  };
  const Point origin{40, 60};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.threshold);
    captureRegion({origin.x, origin.y, origin.x + c.width, origin.y + c.height});
    control("组合框_相识度").setText(c.threshold);
    control("选择框_去背景").setChecked(c.mode == KeyMode::RemoveBackground);
    chooseBackground(c.background);
    press("画板2", c.pressAt);
    finishPasses();
    if (c.despeckle != SpeckleMode::Off) {
      // The item chosen is the enum's integer value, so SpeckleMode's order must match the order
      // of the combo's items.
      choose("组合框_去杂色", static_cast<int>(c.despeckle));
      finishPasses();
    }
    control("编辑框_图片名称").setText("window");
    // Removed first, so a save that writes nothing reads back as empty bytes instead of the
    // previous case's file.
    fs::remove(dir / "window.bmp");
    clickButton(control("按钮_保存图片1"));
    std::ifstream in(dir / "window.bmp", std::ios::binary);
    const PictureBytes saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    Raster picture(c.width, c.height);
    picture.blit(desktop, origin.x, origin.y, c.width, c.height, 0, 0);
    KeySettings s;
    // The key is the capture's pixel at the press point, the colour the window takes from 画板2
    // under the press.
    s.key = picture.at(c.pressAt.x, c.pressAt.y);
    s.threshold = std::stod(c.threshold);
    s.mode = c.mode;
    s.background = c.background;
    s.despeckle = c.despeckle;
    EXPECT_EQ(encodePicture(keyPicture(picture, s)), saved);
  }
}

}  // namespace
}  // namespace qirvo
