// The SDL back end's message box.
#pragma once
#include <string>

#include "platform/MessageBox.h"

namespace plat::sdl {

// SDL's message box. Where none can be shown (no display, or one without the fonts SDL draws
// it with) the text goes to standard error and the box answers the choice that changes
// nothing; so does a box closed without a button.
class SdlMessageBox : public IMessageBox {
 public:
  int Show(const std::string& textIn, const std::string& caption, unsigned flags) override;

 private:
  static int Unshown(const std::string& text, const std::string& caption, unsigned flags);
};

}  // namespace plat::sdl
