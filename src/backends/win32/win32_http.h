#pragma once
#include <cstddef>
#include <string>

namespace qirvo {

// GET of an http or https `url` on the calling thread: the body whatever the status, at
// most `maxBytes` of it, what came before a break, empty on any failure.
//
// WinINet cannot be stopped while it reads a response's headers, and takes them without a
// limit: a server that sends headers without end would grow the program at full speed. So
// the transfer runs in a child process of this program (see runHttpGetChild), which is ended
// at the deadline, or once its memory passes what any real answer needs.
std::string win32HttpGet(const std::string& url, std::size_t maxBytes);

// The command-line word that makes this program the child of win32HttpGet.
inline constexpr const wchar_t* kHttpGetChildSwitch = L"--qirvo-http-get";

// The child's side, for wWinMain: with arguments (kHttpGetChildSwitch, max bytes, url) it
// writes the body to standard output and answers the exit code; otherwise -1 (not the child).
int runHttpGetChild(int argc, wchar_t** argv);

}  // namespace qirvo
