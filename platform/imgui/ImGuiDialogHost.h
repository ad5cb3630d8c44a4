// The real dialog host: runs a dialog modally over the game window, a frame after every event,
// and keeps what is not the dialog's input for the game to receive afterwards.
#pragma once
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/Window.h"

namespace plat::imgui {

class CImGuiDialogHost : public IDialogHost {
 public:
  // Without a display (`headless`) a dialog is not shown and answers IdCancel.
  CImGuiDialogHost(IWindow* window, IEvents* events, IClock* clock, bool headless)
      : window_(window), events_(events), clock_(clock), headless_(headless) {}
  int RunModal(IDialog& dialog, const uint8_t* backdrop, int pitch) override;

 private:
  IWindow* window_;
  IEvents* events_;
  IClock* clock_;
  bool headless_;
};

}  // namespace plat::imgui
