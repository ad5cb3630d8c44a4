// The demo's options screen, opened from the system menu on the built demo: its pictures are
// there and so are its sounds (no message box), a slider moved with the mouse is applied by OK and dropped by back.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "sysscreen/DemoScreensFixture.h"

namespace {
using screenstest::DemoScreensFixture;

// Where the demo's options pictures put the controls (window pixels).
constexpr plat::Point kOk{456, 444}, kBack{564, 444};
constexpr plat::Point kEffectTest{370, 269}, kVoiceTest{522, 269};
// A quarter along the text speed track (232 pixels from x 56): a quarter of its 0-128 range.
constexpr plat::Point kTextSpeedQuarter{56 + 58, 306};

TEST_F(DemoScreensFixture, TheOptionsScreenOpensFromTheMenuAndOkOrBackDecideTheSlider) {
  const struct {
    const char* what;
    plat::Point close;
    int textSpeed;  // the setting after the screen closed; the slider shows 128 minus it
  } cases[] = {{"OK applies the moved slider", kOk, 128 - 32}, {"back restores it", kBack, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = story->h.app->textSpeed;
    const size_t boxes = story->h.platform.messageBox.calls.size();
    ASSERT_TRUE(OpenMenu());
    Click(screenstest::kMenuButton[2]);
    ASSERT_TRUE(RunUntilReady(system_screen::kOptions));
    const auto& calls = story->h.platform.messageBox.calls;
    EXPECT_EQ(calls.size(), boxes) << (calls.empty() ? "" : calls.back().text);
    Click(kEffectTest);
    Click(kVoiceTest);
    Click(kTextSpeedQuarter);
    Click(c.close);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(story->h.app->textSpeed, c.textSpeed < 0 ? before : c.textSpeed);
    EXPECT_EQ(calls.size(), boxes) << (calls.empty() ? "" : calls.back().text);
  }
}

}  // namespace
