/*
 * Checks listDirectory and matchesPattern against a real directory made fresh for each test. The
 * fixture fills it with three files, one with a non-ASCII name, and two subdirectories, one of
 * them named like a picture, and deletes it all afterwards. Listing should return only files, bare
 * or joined to the directory, and dispatch pending input while it runs. The pattern cases pin down
 * how wildcards meet dots, multibyte characters and letter case.
 */
#include "files/list_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "backends/sim/sim_platform.h"
#include "files/utf8_path.h"

namespace qirvo {
namespace {

namespace fs = std::filesystem;

// Input always waits; counts how often the listing dispatched it.
class BusyPlatform : public SimPlatform {
 public:
  // Input is always waiting, so every chance the listing gives to dispatch is taken and counted.
  bool inputPending() override { return true; }
  void processPendingEvents() override { ++dispatched; }
  int dispatched = 0;
};

class ListDirectory : public ::testing::Test {
 protected:
  ListDirectory() {
    dir = fs::path(::testing::TempDir()) / ("qirvo-list-" + std::to_string(std::random_device{}()));
    // A directory whose name matches "*.bmp", so files must be told from directories by kind, not
    // by name.
    fs::create_directories(dir / "sub.bmp");
    fs::create_directories(dir / "empty");
    // Names are UTF-8 texts; a plain char path would take the system's code page on Windows.
    for (const char* name : {"a.bmp", "noext", "图片.bmp"})
      std::ofstream(dir / pathFromUtf8(name)) << "x";
  }
  ~ListDirectory() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(ListDirectory, SkipsDirectoriesAndDispatchesInputAfterEachEntry) {
  BusyPlatform platform;
  auto names = listDirectory(platform, dir, "*.*");
  // Three dispatches for the three files; the two subdirectories bring none.
  EXPECT_EQ(platform.dispatched, 3);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "noext", "图片.bmp"}));

  auto withPath = listDirectory(platform, dir, "*.bmp", ListedName::WithDirectory);
  std::sort(withPath.begin(), withPath.end());
  const std::string prefix = utf8FromPath(dir) + static_cast<char>(fs::path::preferred_separator);
  EXPECT_EQ(withPath, (std::vector<std::string>{prefix + "a.bmp", prefix + "图片.bmp"}));
}

TEST_F(ListDirectory, EmptyForOnlySubDirectoriesOrNoDirectory) {
  SimPlatform platform;
  fs::create_directories(dir / "empty" / "inner");
  EXPECT_TRUE(listDirectory(platform, dir / "empty", "*.*").empty());
  EXPECT_TRUE(listDirectory(platform, dir / "missing", "*.*").empty());
}

TEST(MatchesPattern, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"noext", "*.*", true},    {"a.bmp", "*.bmp", true},   {"abmp", "*.bmp", false},
      {"图.bmp", "?.bmp", true}, {"ab.bmp", "?.bmp", false}, {"a.b.bmp", "a*b*.bmp", true},
      {"A.BMP", "*.bmp", false}, {"x", "*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
}  // namespace qirvo
