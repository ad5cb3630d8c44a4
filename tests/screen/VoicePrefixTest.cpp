// Voices per speaker: which speaker a voice name belongs to by the speakers' prefixes, and
// whether it plays by the player's switches; the speaker the history records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "screen/MessageFixture.h"
#include "support/ProgramParts.h"

namespace {
using screentest::MessageFixture;

// Sets up speakers' prefixes and switches on the window set, then asks the window whose voice a
// name is and whether it plays. The two answers can name different speakers, so the tests check
// them separately.
class VoicePrefixTest : public MessageFixture {
 protected:
  // On stores 3 and off stores 1. Both are nonzero and differ only in bit 1, so a plain test for
  // nonzero would not tell them apart.
  void SetSwitch(int speaker, bool on) {
    TheSaveFile()->systemBlock.speakerVoice[static_cast<size_t>(speaker)] = on ? 3 : 1;
  }
};

TEST_F(VoicePrefixTest, TheFirstSpeakerWithAMatchingPrefixAndItsSwitchOnLetsTheVoicePlay) {
  StartWithWindow();
  ASSERT_NE(TheSaveFile(), nullptr);
  struct Prefix {
    int speaker;
    const char* prefix;
  };
  // With {2, "MA"} and {5, "MAR"} and speaker 2 off, MAR001 matches both: speaker 5 lets it play,
  // yet the history records 2, the first match.
  struct Case {
    const char* what;
    // Added in this order, which matters: a speaker's list is searched until a prefix that is
    // empty or longer than the name. For MAR001, MAR0011 before MAR hides the match, while MAR
    // before MAR0011 finds it.
    std::vector<Prefix> prefixes;
    std::vector<int> off;  // speakers whose switch is off
    // Decides only when no prefix matches; when matching speakers are all off, a default speaker
    // that is on does not bring the voice back.
    int defaultSpeaker;
    const char* name;
    bool plays;
    int historySpeaker;
  } cases[] = {
      {"a matching speaker with its switch on", {{3, "MAR"}}, {}, 0, "MAR001", true, 3},
      {"a matching speaker with its switch off", {{3, "MAR"}}, {3}, 0, "MAR001", false, 3},
      {"no match: the default speaker's switch", {{3, "MAR"}}, {7}, 7, "TOM001", false, 7},
      {"no match, default on", {{3, "MAR"}}, {3}, 7, "TOM001", true, 7},
      {"a prefix as long as the name matches", {{3, "MAR001"}}, {}, 9, "MAR001", true, 3},
      {"a prefix longer than the name never matches", {{3, "MAR0011"}}, {9}, 9, "MAR001", false, 9},
      {"a longer prefix ends its speaker's list", {{3, "MAR0011"}, {3, "MAR"}}, {9}, 9, "MAR001", false, 9},
      {"a shorter prefix before the longer one still matches", {{3, "MAR"}, {3, "MAR0011"}}, {9}, 9, "MAR001", true,
       3},
      {"an empty prefix ends its speaker's list", {{3, ""}, {3, "MAR"}}, {9}, 9, "MAR001", false, 9},
      {"a later speaker decides when the first is off", {{2, "MA"}, {5, "MAR"}}, {2}, 0, "MAR001", true, 2},
      {"two matches, both off: silent whatever the default", {{2, "MA"}, {5, "MAR"}}, {2, 5}, 0, "MAR001", false, 2},
      {"prefixes compare bytes, case and all", {{3, "mar"}}, {0}, 0, "MAR001", false, 0},
  };
  for (const Case& c : cases) {
    // The cases share one window, so the prefixes and switches of the case before are undone for
    // every speaker first.
    for (int s = 0; s < CMessageWindow::kSpeakers; ++s) {
      window->ClearVoicePrefixes(s);
      SetSwitch(s, true);
    }
    for (const Prefix& p : c.prefixes) set->AddVoicePrefix(p.speaker, p.prefix);
    for (int s : c.off) SetSwitch(s, false);
    set->SetDefaultSpeaker(c.defaultSpeaker);
    EXPECT_EQ(window->ShouldPlayVoice(c.name), c.plays) << c.what;
    EXPECT_EQ(window->VoiceSpeakerOf(c.name), c.historySpeaker) << c.what;
  }
}

TEST_F(VoicePrefixTest, NoVoicePlaysWithoutANameInMessageModeTwoOrWhileSkipping) {
  StartWithWindow();
  set->AddVoicePrefix(3, "MAR");
  // The same name plays here, so each refusal below comes from the one condition changed before
  // it.
  EXPECT_TRUE(window->ShouldPlayVoice("MAR001"));
  EXPECT_FALSE(window->ShouldPlayVoice(nullptr));
  App()->messageMode = 2;
  EXPECT_FALSE(window->ShouldPlayVoice("MAR001"));
  // Put back so that the skip alone can silence the voice in the last check.
  App()->messageMode = 0;
  Engine().SetMessageSkip(1);
  EXPECT_FALSE(window->ShouldPlayVoice("MAR001"));
}

TEST_F(VoicePrefixTest, OnlyWindowZeroHasPrefixesTheOthersFollowSpeakerZero) {
  StartWithWindow();
  set->AddVoicePrefix(3, "MAR");
  set->SetDefaultSpeaker(3);
  // With speaker 0 off and speaker 3 left on, the same name is silent in window 2 and plays in
  // window 0. The default speaker 3 set above does not reach window 2 either.
  SetSwitch(0, false);
  CMessageWindow* other = set->Window(2);
  EXPECT_EQ(other->VoiceSpeakerOf("MAR001"), 0);
  EXPECT_FALSE(other->ShouldPlayVoice("MAR001"));
  EXPECT_TRUE(window->ShouldPlayVoice("MAR001"));
  // Speakers beyond 254 take no prefix.
  set->AddVoicePrefix(255, "TOM");
  // Had either call been taken, TOM001 would belong to 255 or -1 instead of falling to the default
  // speaker.
  set->AddVoicePrefix(-1, "TOM");
  EXPECT_EQ(window->VoiceSpeakerOf("TOM001"), 3) << "the default speaker";
}

}  // namespace

namespace {
using screentest::TextStream;

// Each pass prints a page break, a voice name and a run of text. The silent voice must still reach
// the engine and the history, so only the channel tells the two names apart.
TEST_F(VoicePrefixTest, TheTextsVoiceIsLoadedButPlaysOnlyWhenItsSpeakerIsHeard) {
  Sound("MAR001", true);
  Sound("TOM001", true);
  StartWithWindow();
  App()->voiceOn = 1;
  window->OpenText();
  set->AddVoicePrefix(1, "MAR");
  set->AddVoicePrefix(2, "TOM");
  SetSwitch(2, false);
  CSoundManager* sound = TheSoundManager();
  ASSERT_NE(sound, nullptr);
  for (const char* name : {"MAR001", "TOM001"}) {
    TextStream s;
    s.Raw({0x03, 0x13}).Text(name).Raw({0}).Run("Hello");
    Print(s);
    Tick();
    Tick();
    const bool heard = std::string(name) == "MAR001";
    // For TOM001 this also requires that MAR001, started in the pass before on the same channel,
    // is no longer playing.
    EXPECT_EQ(sound->IsChannelPlaying(SoundChannel::kVoice), heard) << name;
    EXPECT_STREQ(Engine().VoiceName(), name) << "the engine holds the voice either way";
    RunOutput();
    // The speaker is recorded by prefix, whatever its switch: TOM001 is stored with speaker 2
    // although it was not heard.
    EXPECT_EQ(window->ring[window->newest].voiceSpeaker, heard ? 1 : 2) << name;
  }
}
}  // namespace
