/*
 * Drives savePictureFile through a simulated platform and checks what the user sees and what lands
 * on disk. Each Case sets the app state, the typed name, files already in the folder and the
 * queued answers; run then compares the shown messages and their buttons, the resulting file
 * contents and leftover temporary names, and deletes the folder. A second test uses a platform
 * whose event processing creates the target file partway through, so a file that appears late must
 * still lead to the overwrite question.
 */
#include "files/save_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "backends/sim/sim_platform.h"
#include "files/picture_name.h"

namespace qirvo {
namespace {

namespace fs = std::filesystem;

// What a path must hold after the save; LinkToCaptured also requires the path to be a symbolic
// link.
enum class Content { Absent, Old, Captured, Canvas, LinkToCaptured };

const std::string kOld = "an older and much longer file that a new picture must replace whole";
const std::string kFailed = "<failed>";  // stands for "<name>.bmp 保存失败..."
// The only message expected with Yes/No buttons; every other message must offer Ok alone.
const std::string kQuestion = "图片文件已经存在,是否覆盖?";
const std::string kSaved = "logo.bmp 图片文件已经成功保存程序所在的目录下";
// Always the Linux wording, whatever system the tests run on.
const std::string kRefused = refusedNameMessage(SystemKind::Linux);

// One scenario: which picture is saved, whether a capture exists, whether a transparent picture
// was made, the typed name, the folder's prior entries, the answers given to message boxes in
// order, the messages expected in order, and the expected content of each path relative to the
// folder.
struct Case {
  const char* what;
  SavedPicture which;
  bool captured;
  bool transparentMade;
  std::string typed;
  // Hold kOld; a name ending in "/" is a directory, "name->target" a symbolic link.
  std::vector<std::string> oldFiles;
  // Consumed in order by the message boxes the save shows.
  std::vector<MessageAnswer> answers;
  std::vector<std::string> messages;
  std::map<std::string, Content> expected;
  // When set, every prior plain file loses its owner write bit; directories and links are
  // untouched.
  bool readOnly = false;
};

std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether this system lets a program make symbolic links (Windows, for one, mostly not).
bool symbolicLinksWork() {
  // The probe runs once per process and its answer is cached in the static.
  static const bool work = [] {
    const fs::path probe =
        fs::path(::testing::TempDir()) / ("qirvo-link-" + std::to_string(std::random_device{}()));
    std::error_code ec;
    fs::create_symlink("target", probe, ec);
    // Taken before the removal below reuses ec.
    const bool made = !ec;
    fs::remove(probe, ec);
    return made;
  }();
  return work;
}

void run(const Case& c) {
  SCOPED_TRACE(c.what);
  for (const std::string& name : c.oldFiles)
    if (name.find("->") != std::string::npos && !symbolicLinksWork()) return;
  SimPlatform sim;
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("qirvo-save-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  App app(sim, dir);
  app.start();
  AppState& state = app.state();
  Window& w = app.mainWindow();
  // Left alone otherwise, so "no capture yet" sees the app's initial empty picture.
  if (c.captured) state.capturedPicture = encodePicture(Raster(3, 2, makeColour(1, 2, 3)));
  state.transparentMade = c.transparentMade;
  // A drawn point gives the canvas content, so the Canvas expectation below compares real pixels.
  w.canvas("画板3").drawPoint(5, 5, kWhite);
  w.control("编辑框_图片名称").setText(c.typed);
  for (const std::string& name : c.oldFiles) {
    if (const auto arrow = name.find("->"); arrow != std::string::npos) {
      // "logo.bmp->pictures/real.bmp" makes logo.bmp a link whose relative target is
      // pictures/real.bmp.
      fs::create_symlink(name.substr(arrow + 2), dir / name.substr(0, arrow));
    } else if (name.ends_with("/")) {
      fs::create_directories(dir / name);
    } else {
      // Parent folders first, so entries such as "sub/logo.bmp" can be written.
      fs::create_directories((dir / name).parent_path());
      std::ofstream(dir / name, std::ios::binary) << kOld;
      if (c.readOnly) fs::permissions(dir / name, fs::perms::owner_write, fs::perm_options::remove);
    }
  }
  // Queued before the save, since the simulated platform hands them out as boxes are shown.
  for (MessageAnswer a : c.answers) sim.answerNext(a);

  savePictureFile(app, c.which);

  // Asserted first, so the indexing below stays in range and a missing message stops the case.
  ASSERT_EQ(sim.messages().size(), c.messages.size());
  for (std::size_t i = 0; i < c.messages.size(); ++i) {
    const std::string& shown = sim.messages()[i].text;
    // Failure text is matched only by its prefix: the typed name, ".bmp" and the failure words.
    if (c.messages[i] == kFailed)
      EXPECT_TRUE(shown.starts_with(c.typed + ".bmp 保存失败")) << shown;
    else
      EXPECT_EQ(shown, c.messages[i]);
    EXPECT_EQ(sim.messages()[i].buttons,
              shown == kQuestion ? MessageButtons::YesNo : MessageButtons::Ok);
  }
  for (const auto& [name, content] : c.expected) {
    const fs::path p = dir / name;
    switch (content) {
      case Content::Absent:
        // Passes whether the path is missing or is a folder; only a plain file fails it.
        EXPECT_FALSE(fs::is_regular_file(p)) << name;
        break;
      case Content::Old:
        EXPECT_EQ(contentOf(p), kOld) << name;
        break;
      case Content::LinkToCaptured:
        EXPECT_TRUE(fs::is_symlink(p)) << name;
        [[fallthrough]];
      case Content::Captured:
        EXPECT_EQ(contentOf(p),
                  std::string(state.capturedPicture.begin(), state.capturedPicture.end()))
            << name;
        break;
      case Content::Canvas: {
        // Read after the save, so it compares with what the canvas holds now.
        const PictureBytes shown = w.canvas("画板3").getPicture();
        EXPECT_EQ(contentOf(p), std::string(shown.begin(), shown.end())) << name;
        break;
      }
    }
  }
  // A failed or refused write leaves no temporary file behind.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".qirvo-")) << entry.path();
  // Windows refuses to delete a read-only file.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  // Restores the folder's owner bits before deleting it.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  fs::remove_all(dir);
}

// Whether the temporary directory's file system takes "a" and "A" for one name, as
// Windows does.
bool fileSystemFoldsCase() {
  // A random stem keeps parallel runs from meeting each other's probe files.
  const std::string stem = "qirvo-case-" + std::to_string(std::random_device{}());
  const fs::path lower = fs::path(::testing::TempDir()) / (stem + "-a");
  std::ofstream(lower) << "x";
  std::error_code ec;
  // Writes "-a" and looks for "-A"; an error counts as no folding.
  const bool folds = fs::exists(fs::path(::testing::TempDir()) / (stem + "-A"), ec);
  fs::remove(lower, ec);
  return folds;
}

TEST(SavePictureFile, Branches) {
  // Picks which of the two letter-case cases below is run.
  const bool foldsCase = fileSystemFoldsCase();
  using S = SavedPicture;
  using A = MessageAnswer;
  using C = Content;
  // In the NUL case the string keeps all 7 bytes, so both "qirvo" and "qirvo.bmp" must survive
  // untouched; in the dots case ".." plus ".bmp" would name the existing "...bmp", which must stay
  // old.
  const Case cases[] = {
      {"no capture yet",
       S::Captured,
       false,
       true,
       "logo",
       {},
       {},
       {"请先截取你需要找的图片!"},
       {{"logo.bmp", C::Absent}}},
      {"no pass yet",
       S::Transparent,
       true,
       false,
       "logo",
       {},
       {},
       {"你还没制作透明图片"},
       {{"logo.bmp", C::Absent}}},
      {"empty name", S::Captured, true, false, "", {}, {}, {"请输入图片名"}, {}},
      {"new file", S::Captured, true, false, "logo", {}, {}, {kSaved}, {{"logo.bmp", C::Captured}}},
      {"one blank is a name",
       S::Captured,
       true,
       false,
       " ",
       {},
       {},
       {" .bmp 图片文件已经成功保存程序所在的目录下"},
       {{" .bmp", C::Captured}}},
      {"transparent picture",
       S::Transparent,
       false,
       true,
       "logo",
       {},
       {},
       {"logo.bmp 透明图片文件已经成功保存程序所在的目录下"},
       {{"logo.bmp", C::Canvas}}},
      {"overwrite, Yes",
       S::Captured,
       true,
       false,
       "logo",
       {"logo.bmp"},
       {A::Yes},
       {kQuestion, kSaved},
       {{"logo.bmp", C::Captured}}},
      {"overwrite, No",
       S::Captured,
       true,
       false,
       "logo",
       {"logo.bmp"},
       {A::No},
       {kQuestion},
       {{"logo.bmp", C::Old}}},
      foldsCase ? Case{"other letter case is the same file here",
                       S::Captured,
                       true,
                       false,
                       "logo",
                       {"LOGO.BMP"},
                       {A::No},
                       {kQuestion},
                       {{"LOGO.BMP", C::Old}}}
                : Case{"other letter case is another file",
                       S::Captured,
                       true,
                       false,
                       "logo",
                       {"LOGO.BMP"},
                       {},
                       {kSaved},
                       {{"logo.bmp", C::Captured}, {"LOGO.BMP", C::Old}}},
      {"a sub-directory of that name",
       S::Captured,
       true,
       false,
       "logo",
       {"logo.bmp/"},
       {},
       {kFailed},
       {}},
      {"a folder's name is refused",
       S::Captured,
       true,
       false,
       "missing/logo",
       {},
       {},
       {kRefused},
       {{"missing/logo.bmp", C::Absent}}},
      {"a sub-folder's file stays",
       S::Captured,
       true,
       false,
       "sub/logo",
       {"sub/logo.bmp"},
       {},
       {kRefused},
       {{"sub/logo.bmp", C::Old}}},
      {"the parent folder is out of reach",
       S::Captured,
       true,
       false,
       "../logo",
       {},
       {},
       {kRefused},
       {}},
      {"a NUL would cut the name short",
       S::Captured,
       true,
       false,
       std::string("qirvo\0x", 7),
       {"qirvo", "qirvo.bmp"},
       {},
       {kRefused},
       {{"qirvo", C::Old}, {"qirvo.bmp", C::Old}}},
      {"a control character",
       S::Transparent,
       false,
       true,
       "a\tb",
       {},
       {},
       {kRefused},
       {{"a\tb.bmp", C::Absent}}},
      {"dots alone name no picture",
       S::Captured,
       true,
       false,
       "..",
       {"...bmp"},
       {},
       {kRefused},
       {{"...bmp", C::Old}}},
      {"a link is written through and stays",
       S::Captured,
       true,
       false,
       "logo",
       {"pictures/real.bmp", "logo.bmp->pictures/real.bmp"},
       {A::Yes},
       {kQuestion, kSaved},
       {{"pictures/real.bmp", C::Captured}, {"logo.bmp", C::LinkToCaptured}}},
      {"read-only file stays",
       S::Captured,
       true,
       false,
       "logo",
       {"logo.bmp"},
       {A::Yes},
       {kQuestion, kFailed},
       {{"logo.bmp", C::Old}},
       true},
  };
  // Each case gets its own folder, app and simulated platform.
  for (const Case& c : cases) run(c);
}

// Stands for another program that writes the file while the listing runs, after the
// first entry: the listing may well miss it, the save must not.
class FileAppearsWhileListing : public SimPlatform {
 public:
  // Always true, so the override below gets a chance to run whenever the save asks about pending
  // input.
  bool inputPending() override { return true; }
  void processPendingEvents() override {
    // Creates the file once: skipped while appear is still empty and once the file exists.
    if (!appear.empty() && !fs::exists(appear)) std::ofstream(appear, std::ios::binary) << kOld;
    SimPlatform::processPendingEvents();
  }
  fs::path appear;
};

// With No queued, the late file must draw the question and keep its old bytes.
TEST(SavePictureFile, FileMadeDuringTheListingIsAskedAbout) {
  FileAppearsWhileListing sim;
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("qirvo-race-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  // Gives the listing an entry before the target appears.
  std::ofstream(dir / "other.bmp") << "x";
  App app(sim, dir);
  app.start();
  app.state().capturedPicture = encodePicture(Raster(3, 2, makeColour(1, 2, 3)));
  app.mainWindow().control("编辑框_图片名称").setText("logo");
  // Set only after start, so any event processing during start cannot create the file early.
  sim.appear = dir / "logo.bmp";
  sim.answerNext(MessageAnswer::No);

  savePictureFile(app, SavedPicture::Captured);

  // Only the question: answering No means no success message follows.
  ASSERT_EQ(sim.messages().size(), 1u);
  EXPECT_EQ(sim.messages()[0].text, kQuestion);
  EXPECT_EQ(contentOf(dir / "logo.bmp"), kOld);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qirvo
