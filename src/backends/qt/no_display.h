#pragma once

namespace qirvo {

// Qt ends a program that finds no display it can use with an abort and a page of its own
// messages. While the application object is made, this turns that end into one line that
// says what is missing and exit code 2; Qt's other messages of that moment are held back
// and shown once it is made.
class NoDisplayGuard {
 public:
  NoDisplayGuard();
  ~NoDisplayGuard();
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

}  // namespace qirvo
