// The modal loop of the real dialogs.
#include "platform/imgui/ImGuiDialogHost.h"

#include <cstdio>
#include <vector>

#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/imgui/ImGuiDialogRunner.h"

namespace plat::imgui {
namespace {

// The caret blinks: without events the dialog is still redrawn this often.
constexpr uint32_t kIdleRedrawMs = 400;

// Decides only what reaches the runner. A type answered false here is not lost: RunModal turns
// Close and Terminate into Escape, drops Expose because every pass redraws anyway, and keeps the
// rest for the game.
bool IsDialogInput(EventType t) {
  switch (t) {
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::SysKeyDown:
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    case EventType::DoubleClick:
    case EventType::MouseMove:
    case EventType::Wheel:
    case EventType::Text:
      return true;
    default:
      return false;
  }
}

}  // namespace

int CImGuiDialogHost::RunModal(IDialog& dialog, const uint8_t* backdrop, int pitch) {
  if (headless_ || !window_ || !events_) {
    std::fprintf(stderr, "[%s] dialog not shown without a display\n", dialog.Title().c_str());
    return IdCancel;
  }
  CImGuiDialogRunner runner(dialog, clock_, backdrop, pitch);
  const Rect screen{0, 0, kScreenWidth, kScreenHeight};
  std::vector<Event> kept;
  runner.Frame();
  window_->Present(screen, runner.Pixels().data(), kScreenWidth * 4);
  while (!runner.Closed()) {
    Event e;
    // A timeout skips the handling below but still falls through to Frame and Present. Taking one
    // event per pass also lets ImGui see a button's press and release in separate frames.
    if (events_->Wait(e, kIdleRedrawMs)) {
      if (IsDialogInput(e.type)) {
        runner.Input(e);
      } else if (e.type == EventType::Close || e.type == EventType::Terminate) {
        // The dialog gives way as to Escape; the game then sees the request.
        Event escape;
        escape.type = EventType::KeyDown;
        escape.key = vk::Escape;
        runner.Input(escape);
        kept.push_back(std::move(e));
      } else if (e.type != EventType::Expose) {
        kept.push_back(std::move(e));
      }
    }
    runner.Frame();
    window_->Present(screen, runner.Pixels().data(), kScreenWidth * 4);
  }
  // Posted only once the loop is over, in the order they came: posted earlier, they could come
  // straight back out of Wait and keep the loop spinning.
  for (Event& e : kept) events_->Post(std::move(e));
  return runner.Result();
}

}  // namespace plat::imgui
