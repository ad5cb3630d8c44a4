// The built demo on the test back end, stopped at the first click wait of its message-window
// story with the system screens allowed, and helpers that drive the screens with the mouse,
// the keys and the joystick on the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/test/TestPlatform.h"
#include "screen/MessageWindowSet.h"
#include "screen/ScreenBase.h"
#include "screen/StoryFixture.h"
#include "stage/Stage.h"
#include "support/ProgramParts.h"
#include "sysscreen/ScreenManager.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace screenstest {

// Where the demo's pictures put the items (window pixels).
constexpr plat::Point kStory{320, 200};  // the game picture, away from every button
constexpr plat::Point kMenuButton[5] = {{565, 132}, {565, 188}, {565, 244}, {565, 300}, {565, 356}};
constexpr plat::Point kSlot0{160, 94};
constexpr plat::Point kTab[5] = {{262, 27}, {312, 27}, {362, 27}, {412, 27}, {462, 27}};
constexpr plat::Point kQuickTab{512, 27};
constexpr plat::Point kBack{588, 27};
constexpr plat::Point kPanelYes{250, 308}, kPanelNo{390, 308};
constexpr plat::Point kConfirmYes{250, 268}, kConfirmNo{390, 268};

class DemoScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A later volume of the scenario archive starts the demo at its message-window story.
    StartDemo("CallScenario \"SCREENS\"\nEnd\n");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([this] { return Waiting(); }, 100000)) << "the story never waited for a click";
  }
  // Starts the built demo on a copy of its folder; a non-empty `start` becomes the START of a
  // later volume of the scenario archive, which the demo's own START then gives way to.
  void StartDemo(const std::string& start) {
    const std::filesystem::path demo = std::filesystem::path(VELTHARN_BINARY_DIR) / "demo";
    ASSERT_TRUE(std::filesystem::is_regular_file(demo / "ISF")) << "build the demo first";
    story.reset();  // one program at a time: the last one's end uninstalls the platform
    story = std::make_unique<screentest::Story>("Halt");
    story->h.CopyGame(demo.string());
    if (!start.empty()) {
      const auto assembled = tool::scn::Assemble(start);
      ASSERT_TRUE(assembled.ok);
      story->h.folder.Write("ISF1/START.ISF", std::string(assembled.file.begin(), assembled.file.end()));
    }
    ASSERT_TRUE(story->Start());
  }
  // The story's message window has shown its first page and waits for a click.
  bool Waiting() {
    CMessageWindow* w = story->Window();
    return StoryWaitState() == -10 || (w && w->outputState == output_state::kClickWait && !w->IsSliding());
  }
  bool RunUntil(const std::function<bool()>& done, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!story->h.app->PumpOnce()) return false;
    }
    return done();
  }
  void RunFor(uint32_t ms) { story->RunFor(ms); }
  CScreenManager& Manager() { return *TheScreenManager(); }
  CScreenBase* Screen(int id) { return Manager().GetScreen(id); }
  // Screen `id` is on top of the stack and takes input.
  bool Ready(int id) {
    CScreenBase* s = Manager().GetTopScreen();
    return s && s == Screen(id) && s->state == screen_state::kRunning && !s->moversRunning;
  }
  bool RunUntilReady(int id) {
    return RunUntil([this, id] { return Ready(id); }, 5000);
  }
  bool RunUntilClosed() {
    return RunUntil([this] { return !Manager().IsAnyScreenOpen() && Manager().top < 0; }, 5000);
  }
  // A click at `p` now (1 left, 2 right), then 100 ms of frames.
  void Click(plat::Point p, int button = 1) {
    story->Click(story->Now() + 1, p.x, p.y, button);
    RunFor(100);
  }
  void Key(int vk) {
    story->Key(story->Now() + 1, vk);
    RunFor(100);
  }
  void Move(plat::Point p) {
    plat::Event e;
    e.type = plat::EventType::MouseMove;
    e.pos = p;
    story->h.platform.window.cursor = p;
    story->h.platform.events.PushAt(story->Now() + 1, e);
    RunFor(50);
  }
  bool OpenMenu() {
    Click(kStory, 2);
    return RunUntilReady(system_screen::kSystemMenu);
  }

  std::unique_ptr<screentest::Story> story;
};

}  // namespace screenstest
