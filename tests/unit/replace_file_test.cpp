#include "fileio/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fileio/temporary_name.h"
#include "files/leftovers.h"

namespace qirvo {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "an older and longer file that the new bytes must replace whole";
const std::vector<std::uint8_t> kNew = {'B', 'M', 'n', 'e', 'w'};

std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kNewText(kNew.begin(), kNew.end());

class ReplaceFile : public ::testing::Test {
 protected:
  ReplaceFile() {
    dir = fs::path(::testing::TempDir()) /
          ("qirvo-replace-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  ~ReplaceFile() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }

  void writeOld(const fs::path& p, fs::perms mode = fs::perms(0644)) {
    std::ofstream(p, std::ios::binary) << kOld;
    fs::permissions(p, mode);
  }

  // No temporary file is left anywhere below the folder.
  void expectNoTemporary() {
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_FALSE(e.path().filename().string().starts_with(".qirvo-")) << e.path();
  }

  // Runs the write as a user without the administrator's right to pass over permissions,
  // so that a read-only folder refuses new files as it does for the people who use the
  // program (the tests may run as root).
  WriteOutcome asPlainUser(const std::function<WriteOutcome()>& write) {
    if (::geteuid() != 0) return write();
    constexpr uid_t kNobody = 65534;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
      ::_exit(static_cast<int>(write()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100);
    return static_cast<WriteOutcome>(WEXITSTATUS(status));
  }

  fs::path dir;
};

TEST_F(ReplaceFile, NewFileOnlyWhileTheNameIsFree) {
  EXPECT_EQ(replaceFile(dir / "new.bmp", kNew, ExistingTarget::Keep), WriteOutcome::Written);
  EXPECT_EQ(contentOf(dir / "new.bmp"), kNewText);

  // Nobody agreed to replace these: they stay as they are.
  writeOld(dir / "old.bmp");
  fs::create_symlink("missing.bmp", dir / "dangling.bmp");
  for (const char* name : {"old.bmp", "dangling.bmp"})
    EXPECT_EQ(replaceFile(dir / name, kNew, ExistingTarget::Keep), WriteOutcome::TargetExists)
        << name;
  EXPECT_EQ(contentOf(dir / "old.bmp"), kOld);
  EXPECT_FALSE(fs::exists(dir / "missing.bmp"));
  expectNoTemporary();
}

TEST_F(ReplaceFile, ReplacedFileKeepsItsPermissionBits) {
  for (const fs::perms mode :
       {fs::perms(0600), fs::perms(0644), fs::perms(0751), fs::perms(0604)}) {
    const fs::path p = dir / "logo.bmp";
    writeOld(p, mode);
    EXPECT_EQ(replaceFile(p, kNew, ExistingTarget::Replace), WriteOutcome::Written);
    EXPECT_EQ(contentOf(p), kNewText);
    EXPECT_EQ(fs::status(p).permissions(), mode) << std::oct << static_cast<int>(mode);
  }
  expectNoTemporary();
}

TEST_F(ReplaceFile, SymbolicLinksAreWrittenThrough) {
  fs::create_directories(dir / "pictures");
  writeOld(dir / "pictures" / "real.bmp", fs::perms(0640));
  // A relative link, and an absolute link to that link.
  fs::create_symlink("pictures/real.bmp", dir / "link.bmp");
  fs::create_symlink(dir / "link.bmp", dir / "chain.bmp");
  for (const char* name : {"link.bmp", "chain.bmp"}) {
    EXPECT_EQ(replaceFile(dir / name, kNew, ExistingTarget::Replace), WriteOutcome::Written);
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
  }
  EXPECT_EQ(fs::read_symlink(dir / "link.bmp"), "pictures/real.bmp");
  EXPECT_EQ(contentOf(dir / "pictures" / "real.bmp"), kNewText);
  EXPECT_EQ(fs::status(dir / "pictures" / "real.bmp").permissions(), fs::perms(0640));

  // A dangling link, once the user agreed, creates the file it names.
  fs::create_symlink("pictures/later.bmp", dir / "dangling.bmp");
  EXPECT_EQ(replaceFile(dir / "dangling.bmp", kNew, ExistingTarget::Replace),
            WriteOutcome::Written);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.bmp"));
  EXPECT_EQ(contentOf(dir / "pictures" / "later.bmp"), kNewText);
  expectNoTemporary();
}

TEST_F(ReplaceFile, ReadOnlyFolderWithWritableFileIsWrittenInPlace) {
  writeOld(dir / "logo.bmp", fs::perms(0644));
  writeOld(dir / "locked.bmp", fs::perms(0444));
  struct stat before {};
  ASSERT_EQ(::stat((dir / "logo.bmp").c_str(), &before), 0);
  fs::permissions(dir, fs::perms(0555));
  const fs::path target = dir / "logo.bmp";
  EXPECT_EQ(asPlainUser([&] { return replaceFile(target, kNew, ExistingTarget::Replace); }),
            WriteOutcome::Written);
  // The folder refuses a new file, so no other way works: a locked file, a new name.
  EXPECT_EQ(
      asPlainUser([&] { return replaceFile(dir / "locked.bmp", kNew, ExistingTarget::Replace); }),
      WriteOutcome::Failed);
  EXPECT_EQ(asPlainUser([&] { return replaceFile(dir / "new.bmp", kNew, ExistingTarget::Keep); }),
            WriteOutcome::Failed);
  fs::permissions(dir, fs::perms(0755));

  EXPECT_EQ(contentOf(dir / "logo.bmp"), kNewText);  // shorter: no old bytes trail it
  struct stat after {};
  ASSERT_EQ(::stat((dir / "logo.bmp").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
  EXPECT_EQ(fs::status(dir / "logo.bmp").permissions(), fs::perms(0644));
  EXPECT_EQ(contentOf(dir / "locked.bmp"), kOld);
  EXPECT_FALSE(fs::exists(dir / "new.bmp"));
  expectNoTemporary();
}

TEST_F(ReplaceFile, FailuresLeaveEverythingAsItWas) {
  writeOld(dir / "locked.bmp", fs::perms(0444));
  fs::create_directories(dir / "folder.bmp");
  fs::create_symlink("loop2.bmp", dir / "loop1.bmp");
  fs::create_symlink("loop1.bmp", dir / "loop2.bmp");
  struct Case {
    const char* what;
    fs::path target;
  };
  const Case cases[] = {
      {"file without write permission", dir / "locked.bmp"},
      {"a folder", dir / "folder.bmp"},
      {"a missing folder", dir / "missing" / "x.bmp"},
      {"links in a loop", dir / "loop1.bmp"},
      {"a name too long for the system", dir / (std::string(300, 'n') + ".bmp")},
  };
  for (const Case& c : cases) {
    // Kept, an existing entry is only reported; replaced, each one is a failure.
    EXPECT_NE(replaceFile(c.target, kNew, ExistingTarget::Keep), WriteOutcome::Written) << c.what;
    EXPECT_EQ(replaceFile(c.target, kNew, ExistingTarget::Replace), WriteOutcome::Failed) << c.what;
  }
  EXPECT_EQ(contentOf(dir / "locked.bmp"), kOld);
  EXPECT_EQ(fs::status(dir / "locked.bmp").permissions(), fs::perms(0444));
  EXPECT_TRUE(fs::is_directory(dir / "folder.bmp"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.bmp"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  expectNoTemporary();
}

TEST(OwnTemporaryName, OnlyTheProgramsOwnNames) {
  for (const char* name :
       {".qirvo-0123456789abcdef-0.tmp", ".qirvo-ffffffffffffffff-4294967295.tmp",
        ".qirvo-write-test-1234567890123"})
    EXPECT_TRUE(isOwnTemporaryName(name)) << name;
  for (const char* name :
       {".qirvo-0123456789abcdef-.tmp", ".qirvo-0123456789ABCDEF-1.tmp",
        ".qirvo-0123456789abcde-1.tmp", ".qirvo-0123456789abcdef-1.tmp.bmp",
        "qirvo-0123456789abcdef-1.tmp", ".qirvo-notes.tmp", ".qirvo-write-test-",
        ".qirvo-write-test-x", ".qirvo-0123456789abcdef-1x.tmp", "picture.bmp", ""})
    EXPECT_FALSE(isOwnTemporaryName(name)) << name;
}

// What a killed save left a day ago goes; a newer one may be a save going on now; anything
// not of the program's own naming, or not a plain file, stays.
TEST_F(ReplaceFile, LeftoversOlderThanADayGo) {
  const auto now = fs::file_time_type::clock::now();
  auto plant = [&](const char* name, std::chrono::hours age) {
    writeOld(dir / name);
    fs::last_write_time(dir / name, now - age);
  };
  plant(".qirvo-0123456789abcdef-1.tmp", std::chrono::hours(25));
  plant(".qirvo-0123456789abcdef-2.tmp", std::chrono::hours(23));
  plant(".qirvo-notes.tmp", std::chrono::hours(48));
  fs::create_directory(dir / ".qirvo-0123456789abcdef-3.tmp");
  fs::last_write_time(dir / ".qirvo-0123456789abcdef-3.tmp", now - std::chrono::hours(48));
  plant("target.txt", std::chrono::hours(48));
  fs::create_symlink("target.txt", dir / ".qirvo-0123456789abcdef-4.tmp");
  removeOwnLeftovers(dir);
  EXPECT_FALSE(fs::exists(dir / ".qirvo-0123456789abcdef-1.tmp"));
  for (const char* stays :
       {".qirvo-0123456789abcdef-2.tmp", ".qirvo-notes.tmp", ".qirvo-0123456789abcdef-3.tmp",
        ".qirvo-0123456789abcdef-4.tmp", "target.txt"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / stays))) << stays;
  removeOwnLeftovers(dir / "missing");  // a folder that is not there is no failure
}

// The program's own file is replaced whole, whatever stood at its path; what a link there
// pointed to is never written.
TEST_F(ReplaceFile, ReplaceEntryReplacesALinkItself) {
  writeOld(dir / "victim.txt");
  fs::create_symlink("victim.txt", dir / "own.bmp");
  EXPECT_EQ(replaceEntry(dir / "own.bmp", kNew), WriteOutcome::Written);
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir / "own.bmp")));
  EXPECT_EQ(contentOf(dir / "own.bmp"), kNewText);
  EXPECT_EQ(contentOf(dir / "victim.txt"), kOld);
  fs::create_symlink("nowhere", dir / "dangling.bmp");
  EXPECT_EQ(replaceEntry(dir / "dangling.bmp", kNew), WriteOutcome::Written);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  fs::create_directory(dir / "folder.bmp");
  EXPECT_EQ(replaceEntry(dir / "folder.bmp", kNew), WriteOutcome::Failed);
  EXPECT_TRUE(fs::is_directory(dir / "folder.bmp"));
  expectNoTemporary();
}

}  // namespace
}  // namespace qirvo
