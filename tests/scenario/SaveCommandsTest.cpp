// Whole program: the save-data sub-commands, the save title, the play timer, the archive,
// input and quick-save commands, assembled and run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "resource/ArchiveSet.h"
#include "resource/PictureArchive.h"
#include "savefile/SaveInfoBlock.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/save/SaveFileBuilder.h"

namespace {

class SaveCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void Fresh() {
    hp.reset();
    hp = std::make_unique<AppHarness>();
  }
  AppHarness& h() { return *hp; }
  // Starts the story and runs it to its end (or, for `passes` > 0, that many passes).
  void Run(const std::string& source, int passes = 0) {
    h().WriteScenario("START", source);
    ASSERT_TRUE(h().Start());
    if (passes > 0) h().Pump(passes);
    else ASSERT_TRUE(h().RunUntilEnd());
  }
  CScenarioEngine& Engine() { return *g_mainWnd->engine; }
  int Var(int i) { return Engine().Variables().GetAt(i); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& c : h().platform.messageBox.calls) out.push_back(c.text);
    return out;
  }
  // A save file whose slot 3 holds a record saved 2024-05-17 12:34:56.789 titled "Chapter 2".
  void WriteSaveFile() {
    tool::save::SaveFileBuilder b;
    tool::save::RecordFixture r;
    r.title = "Chapter 2";
    r.comment = "by the river";
    b.AppendRecord(3, r);
    h().folder.Write("PELIDRAV.SAV", std::string(b.bytes.begin(), b.bytes.end()));
  }

  std::unique_ptr<AppHarness> hp;
};

TEST_F(SaveCommandsTest, EverySubCommandOfSaveDataRunsAndTheStoryGoesOn) {
  // The slot save and load, copies and marks go to the slot interface; the text layout, the
  // wrapped caption and the screen settings to the stage and the screen manager.
  WriteSaveFile();
  Run("HoldVariables 99\nHoldFlags 99\n"
      "SaveData 1, 0, 0\n"
      "SaveData 2, 5\n"
      "SaveData 3, 0, 1, 3, 0, 4, 0\n"
      "SaveData 3, 1, 1, 3, 0, 4\n"
      "SaveData 3, 2, 1, 0, 4, 1\n"
      "SaveData 3, 3, 9\n"
      "SaveData 3, 7, 1\n"
      "SaveData 5, 0, 10, 10, 3\n"
      "SaveData 6, 30, 2, 1, 160, 0\n"
      "SaveData 7, 2, 1\n"
      "SaveData 8, 1, \"first\", \"second\"\n"
      "SaveData 99\n"
      "SetVariable 1, 1\nEnd");
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(Engine().IsStopped());
  // Slot 5 is empty: its load tells the player so, and the story goes on.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No saved data"});
}

TEST_F(SaveCommandsTest, TheDateAndTimeOfASlotOrOfNowGoIntoVariables) {
  WriteSaveFile();
  Run("HoldVariables 99\n"
      "FillVariables 10, 35, -1\n"
      "SaveData 4, 3, 10, 11, 12, 13, 14, 15\n"
      "SaveData 4, -1, 20, 21, 22, 23, 24, 25\n"
      "SaveData 4, 7, 30, 31, 32, 33, 34, 35\n"  // an empty slot changes nothing
      "SaveData 4, 60, 30, 31, 32, 33, 34, 35\n"
      "End");
  const std::vector<int> saved = {2024, 5, 17, 12, 34, 56};  // year, month, day, hour, minute, second
  // The virtual clock's date: 5 March 2004, 09:07, moved on by the few seconds of the run.
  const std::vector<int> now = {2004, 3, 5, 9, 7};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Var(10 + i), saved[i]) << i;
    if (i < 5) {
      EXPECT_EQ(Var(20 + i), now[i]) << i;
    }
    EXPECT_EQ(Var(30 + i), -1) << i;
  }
  EXPECT_LT(Var(25), 30);
}

TEST_F(SaveCommandsTest, TheSaveTitleAndASlotsStoredCaption) {
  WriteSaveFile();
  const std::string longTitle(200, 'T');
  Run("SetSaveTitle \"" + longTitle + "\"\nEnd");
  SaveInfoBlock info;
  ASSERT_TRUE(Engine().ReadSlotInfo(-1, &info));
  EXPECT_EQ(std::string(info.title), longTitle.substr(0, 159)) << "at most 159 characters";
  EXPECT_STREQ(info.comment, "");
  ASSERT_TRUE(Engine().ReadSlotInfo(3, &info));
  EXPECT_STREQ(info.title, "Chapter 2");
  EXPECT_STREQ(info.comment, "by the river");
  EXPECT_FALSE(Engine().ReadSlotInfo(4, &info)) << "an empty slot";
  EXPECT_FALSE(Engine().ReadSlotInfo(3, nullptr));
  EXPECT_TRUE(Engine().SetSaveText("a comment"));
  EXPECT_FALSE(Engine().SetSaveText(nullptr));
  ASSERT_TRUE(Engine().ReadSlotInfo(-1, &info));
  EXPECT_STREQ(info.comment, "a comment");
}

TEST_F(SaveCommandsTest, ThePlayTimerCountsPlayedTimeOnly) {
  const struct {
    const char* what;
    bool deactivate;
    int expected;
  } cases[] = {{"played throughout", false, 3000}, {"a second away from the game", true, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.deactivate) h().AwayBetween(500, 1500);
    Run("HoldVariables 9\n"
        "StorePlayTime 1\n"  // not running: 0
        "StartPlayTimer 1000\nSetTimer 2000\nWaitTimer\nStorePlayTime 2\n"
        "StopPlayTimer\nStorePlayTime 3\nEnd");
    EXPECT_EQ(Var(1), 0);
    // Within the display switches' 30 ms pauses of a full-screen game.
    EXPECT_NEAR(Var(2), c.expected, 70);
    EXPECT_EQ(Var(3), 0) << "stopped";
  }
}

TEST_F(SaveCommandsTest, InputAndQuickSaveSwitches) {
  const struct {
    const char* story;
    uint8_t input, quickSave, quickLoad;
  } cases[] = {
      {"SetInputEnable 1", 1, 0, 0},
      {"SetInputEnable 7\nSetInputEnable 0", 0, 0, 0},
      {"SetQuickSaveAllowed 1", 0, 1, 1},
      {"SetQuickSaveAllowed 2", 0, 1, 0},  // only 1 allows quick load as well
      {"SetQuickSaveAllowed 1\nSetQuickSaveAllowed 0", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    Fresh();
    h().WriteScenario("START", std::string(c.story) + "\nHalt");
    ASSERT_TRUE(h().Start());
    g_mainWnd->inputEnabled = 0;
    g_mainWnd->quickLoadAllowed = 0;
    h().Pump(20);
    EXPECT_EQ(g_mainWnd->inputEnabled, c.input);
    EXPECT_EQ(g_mainWnd->quickSaveAllowed, c.quickSave);
    EXPECT_EQ(g_mainWnd->quickLoadAllowed, c.quickLoad);
  }
}

TEST_F(SaveCommandsTest, OpenArchiveReplacesASetOrStopsWithItsMessage) {
  const struct {
    int kind;
    const char* name;
    const char* folder;  // made in the game folder first ("" none)
    const char* failure;  // "" the story goes on
  } cases[] = {
      {1, "PICS", "PICS", ""},
      {1, "NOPE", "", "Graphic file NOPE can not be used."},
      {0, "STORY", "", "Scenario file STORY can not be used."},
      {2, "SE2", "", "Sound effects file SE2 can not be used."},
      {3, "MIDI", "", "Music file MIDI can not be used."},
      {4, "VOICE2", "VOICE2", ""},
      {4, "VOICE3", "", "Voice file VOICE3 can not be used."},
      {5, "BGM", "", ""},  // without an Ogg music folder a music set is not checked
      {6, "DATA2", "DATA2", ""},
      {200, "DATA3", "", "Data file DATA3 can not be used."},
      // Names that would leave the game folder are refused, even where the folder exists.
      {6, "..\\\\DATA2", "DATA2", "Data file ..\\DATA2 can not be used."},
      {1, "/tmp", "", "Graphic file /tmp can not be used."},
      {5, "C:BGM", "", "Music file C:BGM can not be used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (*c.folder) h().folder.MakeFolder(c.folder);
    Run("HoldVariables 9\nOpenArchive " + std::to_string(c.kind) + ", \"" + c.name + "\"\nSetVariable 1, 1\nEnd");
    if (*c.failure) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.failure});
      EXPECT_TRUE(Engine().IsStopped());
      EXPECT_EQ(Var(1), 0);
    } else {
      EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
      EXPECT_EQ(Var(1), 1);
    }
  }
  // The new set takes the old one's place.
  Fresh();
  h().folder.MakeFolder("DATA2");
  Run("OpenArchive 1, \"QGD\"\nOpenArchive 6, \"DATA2\"\nEnd");
  ASSERT_TRUE(g_mainWnd->dataArchive);
  EXPECT_EQ(g_mainWnd->dataArchive->volumeCount, 1);
  ASSERT_TRUE(g_mainWnd->pictureArchive);
  EXPECT_EQ(g_mainWnd->pictureArchive->volumeCount, 1);
}

TEST_F(SaveCommandsTest, OpenArchivePutsEachKindsSetInItsOwnPlace) {
  // The game folder holds no sound or data archive, so only the set the command opened (a
  // folder of that name is a volume) has a volume afterwards.
  using Member = std::unique_ptr<CArchiveSet> CMainWnd::*;
  const struct {
    const char* what;
    Member member;
  } places[] = {
      {"effects", &CMainWnd::effectArchive}, {"MIDI", &CMainWnd::midiArchive},
      {"voices", &CMainWnd::voiceArchive},   {"Ogg music", &CMainWnd::oggMusicArchive},
      {"data", &CMainWnd::dataArchive},
  };
  const struct {
    int kind;
    Member member;
  } cases[] = {
      {2, &CMainWnd::effectArchive}, {3, &CMainWnd::midiArchive},  {4, &CMainWnd::voiceArchive},
      {5, &CMainWnd::oggMusicArchive}, {6, &CMainWnd::dataArchive}, {200, &CMainWnd::dataArchive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    Fresh();
    h().folder.MakeFolder("NEWSET");
    Run("OpenArchive " + std::to_string(c.kind) + ", \"NEWSET\"\nEnd");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    for (const auto& p : places) {
      const std::unique_ptr<CArchiveSet>& set = g_mainWnd->*p.member;
      ASSERT_TRUE(set) << p.what;
      EXPECT_EQ(set->volumeCount, p.member == c.member ? 1 : 0) << p.what;
    }
  }
}

}  // namespace
