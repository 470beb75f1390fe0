#pragma once
#include <string>

namespace qirvo {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Message boxes. Every backend offers them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Title "Qirvo提示", no owner, modal to the user-interface thread's windows; Yes is the
  // first button and the default one.
  virtual MessageAnswer messageBox(const std::string& text, MessageButtons buttons) = 0;
  // While a modal dialog of the program (a message box, the colour dialog) waits for an
  // answer, no other window of it takes input: this brings that dialog to the front and
  // answers true. False when none is open.
  virtual bool raiseOpenDialog() = 0;
};

}  // namespace qirvo
