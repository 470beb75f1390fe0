/*
 * Checks how picturesDirFromUserDirs reads the pictures entry from user-dirs text with home
 * "/home/u": $HOME is expanded, a trailing slash dropped and the last entry wins. The home itself,
 * relative paths, unclosed quotes, commented lines and empty text yield no directory.
 */
#include "files/picture_folder.h"

#include <gtest/gtest.h>

namespace qirvo {
namespace {

TEST(PictureFolder, ReadsXdgPicturesDirTheWayUserDirsWritesIt) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/图片\"\n",
       "/home/u/图片"},
      {"XDG_PICTURES_DIR=\"/srv/pics/\"", "/srv/pics"},
      {"  XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},  // last wins
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},  // the home itself: turned off
      {"XDG_PICTURES_DIR=\"relative/pics\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", std::nullopt},
      {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/u"), c.want) << c.text;
}

}  // namespace
}  // namespace qirvo
