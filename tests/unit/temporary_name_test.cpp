#include "fileio/temporary_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qirvo {
namespace {

// The leftover clean-up knows the program's temporary files by their names alone: every
// name made is known, none twice, and no name a user would give.
TEST(TemporaryFileName, MadeNamesAreKnownAndOthersAreNot) {
  std::set<std::string> made;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = temporaryFileName();
    EXPECT_TRUE(isTemporaryFileName(name)) << name;
    EXPECT_LE(name.size(), 40u) << name;
    made.insert(name);
  }
  EXPECT_EQ(made.size(), 1000u);
  for (const char* other : {"logo.bmp", ".qirvo-.tmp", ".qirvo-0123456789abcdef.tmp",
                            ".qirvo-0123456789abcdef-.tmp", ".qirvo-0123456789ABCDEF-1.tmp",
                            ".qirvo-0123456789abcdef-1.bmp", "x.qirvo-0123456789abcdef-1.tmp",
                            ".qirvo-0123456789abcdef-1x.tmp", ".qirvo-write-test-123456"})
    EXPECT_FALSE(isTemporaryFileName(other)) << other;
  EXPECT_TRUE(isTemporaryFileName(".qirvo-0123456789abcdef-42.tmp"));
}

}  // namespace
}  // namespace qirvo
