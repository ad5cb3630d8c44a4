// Shared helpers of the message-box service.
#include "platform/MessageBox.h"

namespace plat {

int DefaultAnswer(unsigned flags) {
  const bool second = (flags & mb::DefButton2) != 0;
  // The mask drops the icon and default-button bits: 0x124 leaves 4, YesNo, and with DefButton2
  // set the answer is IdNo.
  switch (flags & mb::ButtonMask) {
    case mb::OkCancel: return second ? IdCancel : IdOk;
    case mb::YesNo:
    case mb::YesNoCancel: return second ? IdNo : IdYes;
    default: return IdOk;
  }
}

int SafeAnswer(unsigned flags) {
  const unsigned buttons = flags & mb::ButtonMask;
  // Tested before the switch, since it overrides Cancel and No: 0x10004 gives IdYes, plain 0x4
  // gives IdNo.
  if (flags & mb::SafeFirst) return buttons == mb::YesNo || buttons == mb::YesNoCancel ? IdYes : IdOk;
  switch (buttons) {
    case mb::OkCancel:
    case mb::YesNoCancel: return IdCancel;
    case mb::YesNo: return IdNo;
    default: return IdOk;
  }
}

std::string BoxText(const std::string& text) {
  std::string out;
  // A lone '\r' vanishes without becoming a line break, so "a\rb" turns into "ab".
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace plat
