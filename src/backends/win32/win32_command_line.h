#pragma once

namespace qirvo {

// `qirvo.exe ARGS...`: the portable command line, given GDI for `--screen`. Prints to the
// standard handles it was given (a pipe or a file of a script), else to the console it was
// started from; the answer is the process's exit code.
int runWin32CommandLine(int argc, wchar_t** argv);

}  // namespace qirvo
