#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "scenario_fixture.h"

namespace qirvo {
namespace {

namespace fs = std::filesystem;

using SavingElsewhere = ScenarioTest;

// A program folder that cannot be written (here: one that does not exist, which refuses a
// write even to root): the picture goes to the user's picture folder, made when needed,
// and the message names it.
TEST_F(SavingElsewhere, UnwritableProgramFolderSavesInThePictureFolder) {
  const fs::path home = ownRunDirectory() / "home";
  fs::create_directories(home / ".config");
  {
    std::ofstream dirs(home / ".config" / "user-dirs.dirs");
    dirs << "XDG_PICTURES_DIR=\"$HOME/图片\"\n";
  }
  const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  app.state().runDirectory = ownRunDirectory() / "read-only" / "bin";

  sim.desktop().fillRect({10, 10, 40, 40}, kWhite);
  captureRegion({10, 10, 30, 30});
  control("编辑框_图片名称").setText("logo");
  clickButton(control("按钮_保存图片"));
  setenv("HOME", oldHome.c_str(), 1);

  const fs::path saved = home / "图片" / "Qirvo" / "logo.bmp";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(fs::file_size(saved), app.state().capturedPicture.size());
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_EQ(sim.messages()[0].text,
            "logo.bmp 图片文件已经成功保存到 " + (home / "图片" / "Qirvo").string() + " 目录下");
}

}  // namespace
}  // namespace qirvo
