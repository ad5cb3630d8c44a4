// Scripted runs of the dialogs.
#include "platform/test/TestDialogHost.h"

#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/test/TestPlatform.h"

namespace plat::test {
namespace {

constexpr uint32_t kDoubleClickPauseMs = 500;

}  // namespace

// Fraction, repeat and check keep their defaults here; the callers that need them set them on the
// returned action.
TestDialogHost::Action TestDialogHost::MakeAction(Action::Kind kind, const std::string& text, int key) {
  Action a;
  a.kind = kind;
  a.text = text;
  a.key = key;
  return a;
}

void TestDialogHost::Click(const std::string& label) { script_.push_back(MakeAction(Action::Click, label)); }
void TestDialogHost::DoubleClick(const std::string& label) { script_.push_back(MakeAction(Action::DoubleClick, label)); }
void TestDialogHost::Drag(const std::string& label, double fraction) {
  Action a = MakeAction(Action::Drag, label);
  a.fraction = fraction;
  script_.push_back(a);
}
void TestDialogHost::Key(int virtualKey) { script_.push_back(MakeAction(Action::Key, "", virtualKey)); }
void TestDialogHost::KeyDown(int virtualKey, bool repeat) {
  Action a = MakeAction(Action::KeyDown, "", virtualKey);
  a.repeat = repeat;
  script_.push_back(a);
}
void TestDialogHost::KeyUp(int virtualKey) { script_.push_back(MakeAction(Action::KeyUp, "", virtualKey)); }
void TestDialogHost::Type(const std::string& text) { script_.push_back(MakeAction(Action::Type, text)); }
void TestDialogHost::Inspect(std::function<void(const imgui::CImGuiDialogRunner&)> check) {
  Action a = MakeAction(Action::Inspect, "");
  a.check = std::move(check);
  script_.push_back(std::move(a));
}

void TestDialogHost::Frame(imgui::CImGuiDialogRunner& runner) {
  // A frame takes a little time on the virtual clock, as it would on the real one.
  if (clock_) clock_->Advance(20);
  // The runner goes first, since the controls and pixels copied after it are those of the frame it
  // has just made. The window is presented the copy in `lastFrame`, which tests can read as well.
  runner.Frame();
  controls = runner.Controls();
  lastFrame = runner.Pixels();
  if (window_) window_->Present(Rect{0, 0, kScreenWidth, kScreenHeight}, lastFrame.data(), kScreenWidth * 4);
}

void TestDialogHost::Run(imgui::CImGuiDialogRunner& runner, const Action& a) {
  // Each event gets a frame of its own, so a press and its release are never taken in by the same
  // frame.
  auto send = [&](EventType type, Point pos, int button, int key, int repeat = 1) {
    Event e;
    e.type = type;
    e.pos = pos;
    e.button = button;
    e.key = key;
    e.repeat = repeat;
    runner.Input(e);
    Frame(runner);
  };
  switch (a.kind) {
    case Action::Click:
    case Action::DoubleClick:
    case Action::Drag: {
      // The label is looked up when the action runs, not when it was scripted, so it may name a
      // control that an earlier action brought up. A label not found is noted and the script goes
      // on.
      const imgui::DialogControlInfo* c = runner.Find(a.text);
      if (!c) {
        missing.push_back(a.text);
        return;
      }
      // A double click starts after a pause longer than the double-click time, so that it is
      // not taken as the third and fourth click of a run of clicks at that place.
      if (a.kind == Action::DoubleClick && clock_) clock_->Advance(kDoubleClickPauseMs);
      // Radio buttons and check boxes are hit on their box, at the left of their rectangle.
      const bool boxed = c->kind == "radio" || c->kind == "check";
      // A check box with left 100, top 40 and bottom 56 is hit at (106, 48); other kinds are hit
      // in the middle of their rectangle.
      Point at{boxed ? c->rect.left + 6 : (c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2};
      send(EventType::MouseMove, at, 0, 0);
      send(EventType::ButtonDown, at, 1, 0);
      if (a.kind == Action::Drag) {
        // The width less one keeps a fraction of 1 inside the slider: at left 100 and width 101,
        // 0.5 gives x = 150 and 1 gives 200, the last column.
        at.x = c->rect.left + static_cast<int>(a.fraction * (c->rect.Width() - 1));
        send(EventType::MouseMove, at, 0, 0);
      }
      send(EventType::ButtonUp, at, 1, 0);
      if (a.kind == Action::DoubleClick) {
        send(EventType::DoubleClick, at, 1, 0);
        send(EventType::ButtonUp, at, 1, 0);
      }
      // One more frame shows what the click changed.
      if (!runner.Closed()) Frame(runner);
      return;
    }
    case Action::Key:
      send(EventType::KeyDown, {}, 0, a.key);
      send(EventType::KeyUp, {}, 0, a.key);
      if (!runner.Closed()) Frame(runner);
      return;
    // A repeat count above 1 is what marks the press as an auto-repeat.
    case Action::KeyDown: send(EventType::KeyDown, {}, 0, a.key, a.repeat ? 2 : 1); return;
    case Action::KeyUp: send(EventType::KeyUp, {}, 0, a.key); return;
    case Action::Type:
      // Taken as unsigned char so that characters from 0x80 up arrive as 128 to 255 and not as
      // negative keys.
      for (unsigned char ch : a.text) send(EventType::Text, {}, 0, ch);
      return;
    case Action::Inspect:
      a.check(runner);
      return;
  }
}

int TestDialogHost::RunModal(IDialog& dialog, const uint8_t* backdrop, int pitch) {
  titles.push_back(dialog.Title());
  imgui::CImGuiDialogRunner runner(dialog, clock_, backdrop, pitch);
  // The first action needs a frame before it, as labels are looked up among the controls and
  // Inspect reads what was shown.
  Frame(runner);
  while (!runner.Closed() && !script_.empty()) {
    // Copied and taken off the script before it runs, so a check called by Inspect may add to the
    // script or clear it without destroying the action in progress. Actions left when the dialog
    // closes wait for the next one.
    const Action a = script_.front();
    script_.pop_front();
    Run(runner, a);
  }
  if (!runner.Closed()) Run(runner, MakeAction(Action::Key, "", vk::Escape));
  // A dialog that stays open even after Escape is given up as cancelled, so a run always comes to
  // an end.
  results.push_back(runner.Closed() ? runner.Result() : IdCancel);
  return results.back();
}

}  // namespace plat::test
