#pragma once
#include <cstddef>
#include <string>

namespace qirvo {

// GET with Qt Network on the calling thread, in an event loop of that thread's own. The
// body whatever the status, at most maxBytes of it; what came before a broken transfer;
// empty on failure.
std::string qtHttpGet(const std::string& url, std::size_t maxBytes);

}  // namespace qirvo
