#pragma once
#include <string>
#include <string_view>

namespace qirvo {

// The one naming scheme of the files the program makes for a moment beside its targets: a
// picture being written before it takes its name, the probe that tests whether a folder
// takes new files. A program killed at the wrong moment leaves such a file behind; the
// scheme lets a later run know its own leftovers from anything a user keeps.
//
// ".qirvo-" + 16 random hexadecimal digits + "-" + a counter + ".tmp": hidden, short (so a
// target name near the system's length limit still leaves room), never predictable.
std::string temporaryFileName();

// Whether a bare file name is one of the program's own temporary names: this scheme, or
// ".qirvo-write-test-" and a decimal stamp, the folder probe of earlier versions.
bool isOwnTemporaryName(std::string_view name);

}  // namespace qirvo
