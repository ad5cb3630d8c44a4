// Shared helpers of the message-box service.
#include "platform/MessageBox.h"

namespace plat {

int DefaultAnswer(unsigned flags) {
  const bool second = (flags & mb::DefButton2) != 0;
  switch (flags & mb::ButtonMask) {
    case mb::OkCancel: return second ? IdCancel : IdOk;
    case mb::YesNo:
    case mb::YesNoCancel: return second ? IdNo : IdYes;
    default: return IdOk;
  }
}

}  // namespace plat
