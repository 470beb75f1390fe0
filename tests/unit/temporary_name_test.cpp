#include "fileio/temporary_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qirvo {
namespace {

// The leftover clean-up knows the program's temporary files by their names alone: every
// name made is known as one, none comes twice, and each leaves room beside a long target.
TEST(TemporaryFileName, MadeNamesAreKnownAndUnique) {
  std::set<std::string> made;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = temporaryFileName();
    EXPECT_TRUE(isOwnTemporaryName(name)) << name;
    EXPECT_LE(name.size(), 40u) << name;
    made.insert(name);
  }
  EXPECT_EQ(made.size(), 1000u);
}

}  // namespace
}  // namespace qirvo
