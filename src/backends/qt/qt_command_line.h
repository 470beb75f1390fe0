#pragma once

namespace qirvo {

// `qirvo ARGS...` on Linux: the portable command line, given the X screen for `--screen`.
int runQtCommandLine(int argc, char** argv);

}  // namespace qirvo
