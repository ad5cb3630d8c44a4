// The real start-up on the test back end: the sound system comes up with the main window, or the
// player is asked whether to go on without it.
#include <gtest/gtest.h>

#include "audio/SoundSystem.h"
#include "platform/MessageBox.h"
#include "platform/WaveConverter.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"

namespace {

// Shared by both tests, so their start-ups differ only in the sound equipment.
const char kSetup[] = "[StartUpInfo]\nTITLE=Sound Test\nBGMTYPE=2\n";

TEST(SoundStartup, SoundComesUpWithTheWindowWithoutAQuestion) {
  AppHarness h;
  h.WriteSetup(kSetup);
  ASSERT_TRUE(h.Start());
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
  ASSERT_NE(TheSoundSystem(), nullptr);
  ASSERT_NE(TheSoundSystem()->manager, nullptr);
  // The manager's mute flag is the reverse of the setting: `effectOn` 0 gives 1, anything else
  // gives 0.
  EXPECT_EQ(TheSoundSystem()->manager->effectsMuted, h.app->effectOn == 0 ? 1 : 0);
  // Checked while the program runs, so that the 0 after Exit() shows threads that ended rather
  // than threads that never started.
  EXPECT_EQ(h.platform.sound.LiveThreads(), 3);
  h.Pump(5);
  h.Exit();
  EXPECT_EQ(h.platform.sound.LiveThreads(), 0) << "the stream player's threads end with the window";
  EXPECT_EQ(h.platform.sound.BufferCount(), 0u);
}

TEST(SoundStartup, MissingPiecesAskWhetherToGoOn) {
  // The two texts are compared exactly, and they differ in layout too: this one breaks the line
  // before the question, the other has a space.
  const std::string directSound =
      "There will be no voice or sound effects because the system does not support DirectSound.\nDo you wish to "
      "continue?";
  const std::string adpcm =
      "There will be no voice or sound effects because the system does not support ADPCM files. Do you wish to "
      "continue?";
  // Handed over by address below, so it is declared outside the loop and outlives every start that
  // uses it.
  const std::vector<plat::CodecDriver> otherCodec = {{7, plat::codec::kSupportCodec, true, "IMA", "Other", 1, 34}};
  const struct {
    const char* name;
    bool soundOutput;
    bool conversion;
    bool otherNames;
    int answer;
    std::string text;
    // What Start() must return: it follows the player's answer, not the missing piece.
    bool created;
  } cases[] = {
      {"no output, go on", false, true, false, plat::IdYes, directSound + " ( CODE = 1:78 )", true},
      {"no output, stop", false, true, false, plat::IdNo, directSound + " ( CODE = 1:78 )", false},
      {"no IMA ADPCM codec", true, false, false, plat::IdYes, directSound + " ( CODE = 1:0 )", true},
      {"no ADPCM conversion, go on", true, true, true, plat::IdYes, adpcm + " ( CODE = 0:0 )", true},
      {"no ADPCM conversion, stop", true, true, true, plat::IdNo, adpcm + " ( CODE = 0:0 )", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness h;
    // The equipment is arranged before Start(), which looks for it.
    h.platform.soundInstalled = c.soundOutput;
    h.platform.Install();
    plat::SetWaveConversionEnabled(c.conversion);
    if (c.otherNames) plat::SetCodecDriversForTest(&otherCodec, 0);
    h.WriteSetup(kSetup);
    // Queued ahead, because the question comes up inside Start().
    h.platform.messageBox.answers.push_back(c.answer);
    EXPECT_EQ(h.Start(), c.created);
    ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
    EXPECT_EQ(h.platform.messageBox.calls[0].text, c.text);
    EXPECT_EQ(h.platform.messageBox.calls[0].caption, "Warning");
    // The flags may carry more than the buttons, so the mask picks those out before comparing.
    EXPECT_EQ(h.platform.messageBox.calls[0].flags & plat::mb::ButtonMask, plat::mb::YesNo);
    // Going on without output or codec turns voice and effects off and leaves no manager, while
    // music stays switched on. The case with the replaced driver list is left out of these checks.
    if (c.created && !c.otherNames) {
      EXPECT_EQ(h.app->voiceOn, 0u);
      EXPECT_EQ(h.app->effectOn, 0u);
      EXPECT_EQ(h.app->musicOn, 1u);
      EXPECT_EQ(TheSoundSystem()->manager, nullptr);
    }
    // A start that the player declined has no running program to end.
    if (c.created) h.Exit();
    // Both settings live outside the harness and would carry over into the next case, so they are
    // put back each time round.
    plat::SetWaveConversionEnabled(true);
    plat::SetCodecDriversForTest(nullptr, 0);
  }
}

}  // namespace
