#pragma once
#include <cstddef>
#include <string>

namespace qirvo {

// GET of an http or https `url` with WinINet on the calling thread: the body whatever the
// status, at most `maxBytes` of it, what came before a break, empty on any failure.
std::string win32HttpGet(const std::string& url, std::size_t maxBytes);

}  // namespace qirvo
