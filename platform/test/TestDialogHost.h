// The test dialog host: runs a dialog on Dear ImGui frame by frame from a script of clicks at
// controls' labels, keys and typed text, with no display. Every frame is presented to the test
// window; what each frame showed stays readable.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/imgui/ImGuiDialogRunner.h"

namespace plat::test {

class VirtualClock;

class TestDialogHost : public IDialogHost {
 public:
  TestDialogHost(VirtualClock* clock, IWindow* window) : clock_(clock), window_(window) {}
  int RunModal(IDialog& dialog, const uint8_t* backdrop, int pitch) override;

  // The script, shared by the dialogs run one after the other; a dialog still open when it has
  // run out gets Escape.
  void Click(const std::string& label);                 // the control with that label
  void DoubleClick(const std::string& label);
  void Drag(const std::string& label, double fraction);  // a slider to a fraction of its width
  void Key(int virtualKey);                              // pressed and released
  void KeyDown(int virtualKey, bool repeat = false);      // pressed, or its auto-repeat
  void KeyUp(int virtualKey);                            // released
  void Type(const std::string& text);                    // code page 1252 characters
  // Called with the dialog's last frame at this point of the script.
  void Inspect(std::function<void(const imgui::CImGuiDialogRunner&)> check);
  // Drops what is left of the script.
  void ForgetScript() { script_.clear(); }

  // What happened.
  std::vector<std::string> titles;                  // every dialog run, in order
  std::vector<int> results;                         // what each of them closed with
  std::vector<imgui::DialogControlInfo> controls;   // the last frame's controls
  std::vector<std::string> missing;                 // labels the script named but no frame showed
  std::vector<uint8_t> lastFrame;                   // the last frame's pixels

 private:
  struct Action {
    enum Kind { Click, DoubleClick, Drag, Key, KeyDown, KeyUp, Type, Inspect } kind = Click;
    std::string text;
    int key = 0;
    bool repeat = false;
    double fraction = 0;
    std::function<void(const imgui::CImGuiDialogRunner&)> check;
  };
  static Action MakeAction(Action::Kind kind, const std::string& text, int key = 0);
  void Run(imgui::CImGuiDialogRunner& runner, const Action& a);
  void Frame(imgui::CImGuiDialogRunner& runner);

  VirtualClock* clock_;
  IWindow* window_;
  std::deque<Action> script_;
};

}  // namespace plat::test
