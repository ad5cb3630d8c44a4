// One modal dialog on Dear ImGui: takes the player's input, lays out a frame through the
// dialog's controls and rasterises it over the game's picture into a 640x480 frame of its own.
// The real and the test hosts both drive it; it needs no display. It answers the keyboard as a
// desktop dialog does: Tab and Shift+Tab move the focus between the controls (a radio group is
// one stop), the arrows move within a radio group, a list or a slider, Space presses or toggles
// the focused control, and Return presses the focused push button or else the default one.
// Return and Space act when they are released, and only for a press the dialog saw: a key held
// when the dialog opened, and the key's auto-repeat, press nothing.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/Types.h"

struct ImGuiContext;

namespace plat::imgui {

// What one control showed in the last frame (for scripted input and for tests).
struct DialogControlInfo {
  std::string kind;   // "group", "label", "radio", "check", "button", "edit", "slider", "tab", "picture",
                      // "list", "item" (a list's item)
  std::string label;  // as the dialog gave it, "##" suffix included
  Rect rect;          // in the 640x480 frame
  bool enabled = true;
  bool on = false;    // radio selected, box ticked, tab shown, item chosen
  bool focused = false;  // has the keyboard focus
  std::string text;   // an edit field's text
  std::string shown;  // the part of an edit field's text that is in view (a long text shows its end)
  int value = 0;      // a slider's position
};

class CImGuiDialogRunner {
 public:
  CImGuiDialogRunner(IDialog& dialog, IClock* clock, const uint8_t* backdrop, int pitch);
  ~CImGuiDialogRunner();
  CImGuiDialogRunner(const CImGuiDialogRunner&) = delete;
  CImGuiDialogRunner& operator=(const CImGuiDialogRunner&) = delete;

  // Input for the next frame: keys, typed characters, pointer and buttons, wheel.
  void Input(const Event& e);
  // Lays out and draws one frame.
  void Frame();
  bool Closed() const { return closed_; }
  int Result() const { return result_; }

  // The last frame: 640x480 pixels, 4 bytes each (B, G, R, x), and its controls.
  const std::vector<uint8_t>& Pixels() const { return frame_; }
  const std::vector<DialogControlInfo>& Controls() const { return controls_; }
  // The control whose label (or shown text) is `label`; null when the frame had none.
  const DialogControlInfo* Find(const std::string& label) const;

 private:
  class FrameControls;
  struct Texture {
    const uint8_t* pixels;
    int width;
    int height;
    int pitch;
    bool alphaOnly;  // the font atlas: white with alpha
  };
  // A control the keyboard focus can rest on, as the last frame laid it out.
  struct FocusStop {
    std::string key;  // kind and label
    std::string kind;
    int group = 0;    // radio buttons: their group (a run of radio buttons, from 1); others 0
    bool on = false;  // radio buttons: selected
  };
  void Layout();
  // Moves the focus by the Tab and arrow keys seen since the last frame, before it is laid out.
  void ApplyFocusKeys();
  // The stop Tab reaches from the focus, `step` +1 forward or -1 backward (a radio group is
  // entered at its selected button); the first stop without a focus.
  std::string NextStop(int step) const;
  const FocusStop* FindStop(const std::string& key) const;
  void Rasterise();
  void Close(int result);

  IDialog& dialog_;
  IClock* clock_;
  ImGuiContext* context_ = nullptr;
  std::vector<uint8_t> backdrop_;
  std::vector<uint8_t> frame_;
  std::vector<DialogControlInfo> controls_;
  Texture font_{};
  std::vector<std::unique_ptr<Texture>> pictures_;  // the pictures of the frame being drawn
  std::map<std::string, int> shownTabs_;            // tab bar id -> tab the bar last showed
  uint32_t lastTime_ = 0;
  bool closed_ = false;
  int result_ = 0;
  bool escapePressed_ = false;
  bool firstFrame_ = true;

  // The keyboard focus and the keys since the last frame.
  std::string focus_;                 // the focused stop's key; empty: none
  std::vector<FocusStop> stops_;      // the last frame's stops, in their order
  std::vector<FocusStop> nextStops_;  // those of the frame being laid out
  int radioGroup_ = 0;                // the frame's radio groups so far
  bool lastWasRadio_ = false;         // the last control that separates groups was a radio button
  int tabMoves_ = 0;                  // forward (positive) or backward (negative)
  int arrowMoves_ = 0;                // left and up negative, right and down positive
  bool returnDown_ = false, spaceDown_ = false;  // pressed while the dialog runs
  bool returnReleased_ = false, spaceReleased_ = false;
  std::string returnButton_;          // the push button Return presses; empty: the default
  std::string selectRadio_;           // the radio button the arrows selected
  std::string lastFocus_;             // the focus the last frame was laid out with
  bool focusMoved_ = false;           // the focus moved since the last frame
  std::string activeEdit_;            // the edit field being edited in the last frame
  std::string nextActiveEdit_;
  std::string wholeTextDue_;          // the edit field whose text ImGui still holds only in part
};

}  // namespace plat::imgui
