// The save file in the running program: opened in the scenario folder when the window is made,
// its settings used by the stage, its header written back at the very end, and a game that
// goes on when another run holds the file.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "savefile/OptionBytes.h"
#include "savefile/SystemSaveFile.h"
#include "support/AppHarness.h"
#include "support/ProgramParts.h"
#include "tools/lib/save/SaveFileBuilder.h"

namespace {
namespace field = tool::save::field;

// Plays the story to its end; the virtual time it took.
uint32_t Play(AppHarness& h, const std::string& story) {
  h.WriteScenario("START", story + "\nEnd");
  EXPECT_TRUE(h.Start());
  const uint32_t start = h.platform.clock.Now();
  EXPECT_TRUE(h.RunUntilEnd());
  return h.platform.clock.Now() - start;
}

TEST(ProgramSaveFile, IsMadeInTheScenarioFolderAndItsHeaderWrittenAtTheEnd) {
  AppHarness h;
  h.WriteScenario("START", "End");
  h.folder.Write("pelidrav.sav", "");  // an existing file in another case is the one used
  ASSERT_TRUE(h.Start());
  CSystemSaveFile* file = TheSaveFile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsOpen());
  const std::vector<uint8_t> fresh = tool::save::SaveFileBuilder().bytes;
  EXPECT_EQ(h.folder.Read("pelidrav.sav"), std::string(fresh.begin(), fresh.end()));
  file->systemBlock.quickNoConfirm = 1;  // a setting changed while the game runs
  ASSERT_TRUE(h.RunUntilEnd());
  h.Exit();
  const std::string bytes = h.folder.Read("pelidrav.sav");
  ASSERT_EQ(bytes.size(), 7376u);
  EXPECT_EQ(bytes[field::kQuickNoConfirm], 1) << "written when the save file is closed";
  EXPECT_EQ(static_cast<uint8_t>(bytes[field::kOptionValues]), 0xFF) << "the unset option values reach the file";
}

TEST(ProgramSaveFile, TheEffectSpeedOfTheSystemBlockShortensEffects) {
  uint32_t elapsed[2] = {};
  for (int run = 0; run < 2; ++run) {
    AppHarness h;
    tool::save::SaveFileBuilder b;
    b.bytes[field::kEffectSpeed] = run == 0 ? 0 : 50;
    h.folder.Write("PELIDRAV.SAV", std::string(b.bytes.begin(), b.bytes.end()));
    elapsed[run] = Play(h, "CreatePage 2, 640, 480\nFillPage 0, #0000FF\nShowPage 0, 0, 0\nFadeColour 1000, 2, #FFFFFF");
  }
  EXPECT_GE(elapsed[0], 1000u);
  EXPECT_GE(elapsed[1], 500u);
  EXPECT_LT(elapsed[1] + 400, elapsed[0]) << "speed 50 halves the fade: " << elapsed[0] << " / " << elapsed[1];
}

TEST(ProgramSaveFile, AGameGoesOnWhenAnotherRunHoldsTheFile) {
  AppHarness h;
  tool::save::SaveFileBuilder b;
  b.bytes[field::kEffectSpeed] = 7;
  const std::string path = h.folder.Write("PELIDRAV.SAV", std::string(b.bytes.begin(), b.bytes.end()));
  auto other = plat::OpenRecordFile(path, plat::RecordFileMode::Exclusive);
  ASSERT_TRUE(other);
  Play(h, "SetVariable 1, 5\nHoldSaveArea 4, 4");
  EXPECT_FALSE(TheSaveFile()->IsOpen());
  // The run keeps a new file's settings, not zeros: voices on, the usual auto-forward pace.
  const SaveSystemBlock& block = TheSaveFile()->systemBlock;
  EXPECT_EQ(block.autoForwardWait, 13);
  EXPECT_EQ(block.speakerVoice[200], 3);
  EXPECT_EQ(SkipReadOnlyOption(TheSaveFile()), 1);
  EXPECT_EQ(EffectSpeedOption(TheSaveFile()), 0) << "the held file's value is not read";
  EXPECT_EQ(StoryVariable(1), 5) << "the story ran";
  ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(h.platform.messageBox.calls[0].text, "Holding of save area has failed.");
  h.Exit();
  EXPECT_EQ(h.folder.Read("PELIDRAV.SAV"), std::string(b.bytes.begin(), b.bytes.end())) << "nothing written";
}

}  // namespace
