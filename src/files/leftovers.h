#pragma once
#include <chrono>
#include <filesystem>

namespace qirvo {

// Removes, from `folder`, plain files under the program's own temporary names
// (fileio/temporary_name.h) that were last written more than `olderThan` ago: what writes
// cut short by a killed program left there. Newer ones may belong to a write going on now.
// Anything else is never touched.
inline constexpr std::chrono::hours kLeftoverAge{24};
void removeOwnLeftovers(const std::filesystem::path& folder,
                        std::chrono::seconds olderThan = kLeftoverAge);

}  // namespace qirvo
