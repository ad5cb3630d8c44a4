// One modal dialog on Dear ImGui: takes the player's input, lays out a frame through the
// dialog's controls and rasterises it over the game's picture into a 640x480 frame of its own.
// The real and the test hosts both drive it; it needs no display.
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
  std::string text;   // an edit field's text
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
  void Layout();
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
  bool returnPressed_ = false;
  bool escapePressed_ = false;
  bool firstFrame_ = true;
};

}  // namespace plat::imgui
