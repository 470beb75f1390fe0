/*
 * Builds and recognises the program's temporary file names: a name joins 64 random bits, written
 * as sixteen lowercase hex digits, with a process-wide counter, and the checker accepts only that
 * layout or the probe prefix followed by decimal digits.
 */
#include "fileio/temporary_name.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace qirvo {

namespace {

constexpr std::string_view kPrefix = ".qirvo-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;
constexpr std::string_view kProbePrefix = ".qirvo-write-test-";

bool isDecimal(char c) {
  return c >= '0' && c <= '9';
}

bool isLowerHex(char c) {
  return isDecimal(c) || (c >= 'a' && c <= 'f');
}

bool allOf(std::string_view text, bool (*accepted)(char)) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!accepted(c)) return false;
  return true;
}

}  // namespace

std::string temporaryFileName() {
  static std::atomic<unsigned> counter{0};
  // One generator per thread, seeded once; the shared atomic counter still tells two names apart
  // if their random parts ever collide.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char name[48];
  std::snprintf(name, sizeof name, ".qirvo-%016llx-%u.tmp",
                static_cast<unsigned long long>(random()), counter.fetch_add(1));
  return name;
}

bool isOwnTemporaryName(std::string_view name) {
  if (name.starts_with(kProbePrefix)) return allOf(name.substr(kProbePrefix.size()), isDecimal);
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  // ".qirvo-00000000000000ff-3.tmp" leaves 18 characters here: 16 hex digits, the dash at index
  // 16, then "3".
  return name.size() > kRandomDigits + 1 && allOf(name.substr(0, kRandomDigits), isLowerHex) &&
         name[kRandomDigits] == '-' && allOf(name.substr(kRandomDigits + 1), isDecimal);
}

}  // namespace qirvo
