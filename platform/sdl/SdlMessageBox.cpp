// The SDL back end's message box.
#include "platform/sdl/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <vector>

#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/TerminationSignal.h"

namespace plat::sdl {

int SdlMessageBox::Show(const std::string& textIn, const std::string& caption, unsigned flags) {
  const std::string text = BoxText(textIn);
  // Without a display, or once the program is told to end, the box is printed instead.
  if (IsHeadlessDriver() || CTerminationSignal::Requested()) return Unshown(text, caption, flags);
  std::vector<SDL_MessageBoxButtonData> buttons;
  const bool second = (flags & mb::DefButton2) != 0;
  auto add = [&](int id, const char* label, bool isDefault) {
    Uint32 f = isDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    if (id == IdCancel || id == IdNo) f |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({f, id, label});
  };
  switch (flags & mb::ButtonMask) {
    case mb::OkCancel: add(IdOk, "OK", !second); add(IdCancel, "Cancel", second); break;
    case mb::YesNo: add(IdYes, "Yes", !second); add(IdNo, "No", second); break;
    case mb::YesNoCancel: add(IdYes, "Yes", !second); add(IdNo, "No", second); add(IdCancel, "Cancel", false); break;
    default: add(IdOk, "OK", true); break;
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if ((flags & 0xF0) == mb::IconStop) kind = SDL_MESSAGEBOX_ERROR;
  else if ((flags & 0xF0) == mb::IconExclamation) kind = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData data{kind, nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
                          buttons.data(), nullptr};
  int pressed = -1;
  // A box that is up when the program is told to end is ended, and answers as a box that
  // could not be shown.
  CTerminationSignal::BoxGuard guard;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return Unshown(text, caption, flags);
  return pressed < 0 ? SafeAnswer(flags) : pressed;
}

int SdlMessageBox::Unshown(const std::string& text, const std::string& caption, unsigned flags) {
  const int answer = SafeAnswer(flags);
  std::fprintf(stderr, "[%s] %s -> %s\n", caption.c_str(), text.c_str(),
               answer == IdYes ? "Yes" : answer == IdNo ? "No" : answer == IdCancel ? "Cancel" : "OK");
  return answer;
}

}  // namespace plat::sdl
