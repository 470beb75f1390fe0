#include "fileio/temporary_name.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace qirvo {

namespace {

constexpr std::string_view kPrefix = ".qirvo-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string temporaryFileName() {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[48];
  std::snprintf(name, sizeof name, ".qirvo-%016llx-%u.tmp",
                static_cast<unsigned long long>(random()), counter.fetch_add(1));
  return name;
}

bool isTemporaryFileName(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  if (name.size() < kRandomDigits + 2 || name[kRandomDigits] != '-') return false;
  for (std::size_t i = 0; i < kRandomDigits; ++i)
    if (!isHexDigit(name[i])) return false;
  for (std::size_t i = kRandomDigits + 1; i < name.size(); ++i)
    if (!isDecimalDigit(name[i])) return false;
  return true;
}

}  // namespace qirvo
