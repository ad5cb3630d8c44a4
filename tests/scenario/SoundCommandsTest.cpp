// The sound commands played by the real program on the test back end: what each leaves in the
// engine's sound record and on the channels, the waits for effects and voices, the skip modes,
// music on the stream and the CD, volumes heard in the output, and the restore after a change
// of the output quality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

#include "app/MainWnd.h"
#include "audio/CdAudio.h"
#include "audio/SoundSystem.h"
#include "platform/Keys.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {

// Built from a range and not from a C string, so zero bytes inside the sound data are kept.
std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
// The length is counted in sample frames: 3.0 seconds at 22050 Hz are 66150 for each channel.
std::string Ogg(double seconds, double hz, uint16_t channels = 1) {
  return Text(tool::sound::WriteOggVorbis(
      tool::sound::MakeTone(22050, channels, static_cast<size_t>(22050 * seconds), hz, 8000)));
}
// A track of constant samples, so that the output shows the level it is played at.
std::string ConstantTrack(double seconds, int16_t value) {
  // Two samples make one stereo frame, so 6 seconds take 22050 x 6 x 2 = 264600 samples. With a
  // tone the peak would depend on where the measured stretch falls; a constant shows the gain
  // directly.
  tool::sound::Pcm p;
  p.rate = 22050;
  p.channels = 2;
  p.samples.assign(static_cast<size_t>(22050 * seconds) * 2, value);
  return Text(tool::sound::WritePcmWave(p, 16));
}

// A game folder with effects, a voice, music and a CD track, running a story that ends in Halt.
class SoundGame {
 public:
  // The UserSetup line is written only when a test passes one. Without oggMusic there is no WMSC
  // member, and music names are then taken as CD tracks.
  explicit SoundGame(bool oggMusic = true, const std::string& userSetup = "") {
    h.WriteSetup("[StartUpInfo]\nTITLE=T\nBGMTYPE=2\n[GameInfo]\n" +
                 (userSetup.empty() ? std::string() : "UserSetup=" + userSetup + "\n"));
    // The stories ask for BELL.WAV while the folder holds BELL.OGG, so each load also exercises
    // the change of extension.
    h.folder.Write("SE/BELL.OGG", Ogg(1.0, 880));
    h.folder.Write("SE/LONG.OGG", Ogg(3.0, 660));
    // A member that exists but does not decode. It leads to another message than a name that is
    // missing.
    h.folder.Write("SE/BROKEN.OGG", "RIFF\x10\0\0\0WAVEjunk");
    h.folder.Write("VOICE/V1.OGG", Ogg(1.0, 200));
    if (oggMusic) h.folder.Write("WMSC/SONG.OGG", Ogg(3.0, 330, 2));
    // Track 2 of the CD, a constant level of 10000. Peaks measured in the tests divide by it to
    // give the gain.
    h.folder.Write("TRACK02.WAV", ConstantTrack(6.0, 10000));
  }
  // Starts the program on `story` followed by Halt.
  bool Start(const std::string& story) {
    // The appended Halt leaves the engine in wait state 255, the sign that every command of the
    // story has been carried out.
    h.WriteScenario("START", story + "\nHalt\n");
    return h.Start();
  }
  // The window and the engine are checked first because the condition may be asked before they
  // exist.
  bool Halted() { return g_mainWnd && g_mainWnd->engine && g_mainWnd->engine->GetWaitState() == 255; }
  // Returns false when the passes run out, so a story that hangs fails its ASSERT instead of
  // blocking the run.
  bool RunToHalt(int maxPasses = 30000) {
    return h.RunUntil([this] { return Halted(); }, maxPasses);
  }
  // This and the accessors below dereference the running program without a check, so they are
  // valid only after Start has succeeded.
  CScenarioEngine& E() { return *g_mainWnd->engine; }
  CSoundManager& M() { return *g_mainWnd->soundSystem->manager; }
  CCdAudio& Cd() { return *g_mainWnd->cdPlayer; }
  int Var(int i) { return E().Variables().GetAt(i); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& c : h.platform.messageBox.calls) out.push_back(c.text);
    return out;
  }
  // The largest left sample mixed since `at` (an index into the output).
  int PeakSince(size_t at) {
    // Output is interleaved stereo, so a step of two stays on the left channel as long as `at` is
    // even. Widening to int before abs keeps -32768 from overflowing. A stretch with nothing mixed
    // gives 0, so passes have to run between OutputAt and this call.
    int peak = 0;
    const auto& out = h.platform.sound.output;
    for (size_t i = at; i < out.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int>(out[i])));
    return peak;
  }
  size_t OutputAt() const { return h.platform.sound.output.size(); }
  // Runs passes for `ms` of the virtual clock.
  void RunMs(uint32_t ms) {
    // The signed difference stays right when the 32-bit clock wraps. With until at 0x54 and the
    // clock still at 0xFFFFFFF8, it is -92, so the loop goes on; a plain comparison would end it
    // at once. The clock moves in passes and may end slightly past the target, which is why the
    // tests allow tolerances.
    const uint32_t until = h.platform.clock.Now() + ms;
    h.RunUntil([&] { return static_cast<int32_t>(h.platform.clock.Now() - until) >= 0; });
  }

  AppHarness h;
};

// --- the record and the channels after each command -------------------------------------

TEST(SoundCommands, EachCommandLeavesTheRecordAndTheChannelsAsItSays) {
  // The check runs once the story has halted, so it sees the state after the frame updates in
  // between and not directly after the command.
  struct Case {
    const char* what;
    const char* story;
    std::function<void(SoundGame&)> check;
  };
  const Case cases[] = {
      {"116 takes the channel modulo 32 with its sign", "LoadEffect \"BELL.WAV\", 35\nLoadEffect \"BELL.WAV\", 45",
       [](SoundGame& g) {
         // 35 leaves 3 and 45 leaves 13 when divided by 32.
         EXPECT_EQ(g.E().GetChannelState(3), 1);
         EXPECT_EQ(g.E().ChannelName(3), "BELL.WAV");
         EXPECT_EQ(g.E().GetChannelState(13), 1);
         EXPECT_NE(g.M().buffers[0][3], nullptr) << "loaded";
         EXPECT_FALSE(g.M().IsChannelPlaying(3)) << "not played";
       }},
      {"-32 is channel 0, -33 no channel", "LoadEffect \"BELL.WAV\", -32\nLoadEffect \"LONG.WAV\", -33",
       [](SoundGame& g) {
         // The remainder keeps its sign as in C++: -32 gives 0, but -33 gives -1, which names no
         // channel.
         EXPECT_EQ(g.E().ChannelName(0), "BELL.WAV");
         // Goes over all the other channels, so a load that landed on 1 or 31 by a wrong remainder
         // would be seen.
         for (int c = 1; c < 41; ++c) EXPECT_EQ(g.E().GetChannelState(c), 0) << c;
       }},
      {"117 code 69 loops channel 5", "LoadEffect \"BELL.WAV\", 5\nPlayEffect 69, 0",
       [](SoundGame& g) {
         // The play code carries the channel and the manner: 5 waits for the end, 32 + 5 plays
         // once without waiting, 64 + 5 loops. State 2 records a loop, 4 a single play, and 1 a
         // sound that is loaded but not started.
         EXPECT_EQ(g.E().GetChannelState(5), 2);
         EXPECT_TRUE(g.M().IsChannelPlaying(5));
         EXPECT_TRUE(g.M().IsLooping(5));
         // -1 means that no effect is being waited for.
         EXPECT_EQ(g.E().GetAwaitedEffect(), -1);
       }},
      {"117 code 37 plays channel 5 once and goes on", "LoadEffect \"BELL.WAV\", 5\nPlayEffect 37, 0",
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetChannelState(5), 4);
         EXPECT_TRUE(g.M().IsChannelPlaying(5));
         EXPECT_FALSE(g.M().IsLooping(5));
         EXPECT_EQ(g.E().GetAwaitedEffect(), -1);
       }},
      {"117 codes -1 and 96 do nothing", "LoadEffect \"BELL.WAV\", 5\nPlayEffect -1, 0\nPlayEffect 96, 0",
       [](SoundGame& g) {
         // Still the loaded state from the first command. Channel 0 is checked as well because 96
         // leaves 0 when divided by 32, so a missing upper limit would show there.
         EXPECT_EQ(g.E().GetChannelState(5), 1);
         EXPECT_EQ(g.E().GetChannelState(0), 0);
         EXPECT_FALSE(g.M().IsChannelPlaying(5));
       }},
      {"118 frees the channel", "LoadEffect \"BELL.WAV\", 5\nPlayEffect 69, 0\nFreeEffect 37",
       [](SoundGame& g) {
         // 37 names channel 5, by the same remainder as in the load.
         EXPECT_EQ(g.E().GetChannelState(5), 0);
         EXPECT_EQ(g.M().buffers[0][5], nullptr);
       }},
      {"112 mode 0 streams the music in a loop", "PlayMusic \"SONG.WAV\", 0",
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicStream);
         // Channel 33 belongs to the streamed music and 32 to the voice; effects use 0 to 31.
         EXPECT_EQ(g.E().GetChannelState(33), 2);
         EXPECT_EQ(g.E().IsMusicPlaying(), 1);
         EXPECT_EQ(g.E().GetMusicLoop(), 1);
         EXPECT_TRUE(g.M().IsChannelPlaying(33));
       }},
      {"112 mode 1 only opens it", "PlayMusic \"SONG.WAV\", 1",
       [](SoundGame& g) {
         // The stream is ready but silent, which is what a later StartMusic builds on.
         EXPECT_TRUE(g.M().streamPlayer->active) << "opened";
         EXPECT_FALSE(g.M().IsChannelPlaying(33));
         EXPECT_EQ(g.E().IsMusicPlaying(), 0);
         EXPECT_EQ(g.E().GetChannelState(33), 0) << "the frame update's rule for a music that does not play";
       }},
      {"112 mode 2 plays it once", "PlayMusic \"SONG.WAV\", 2",
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetChannelState(33), 4);
         EXPECT_EQ(g.E().GetMusicLoop(), 0);
         EXPECT_TRUE(g.M().IsChannelPlaying(33));
       }},
      {"a name no back end plays", "PlayMusic \"THEME.MID\", 0",
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicUnplayable);
         // The record says that music plays although no channel sounds. Only the source value
         // tells this from a music that is heard.
         EXPECT_EQ(g.E().IsMusicPlaying(), 1);
         EXPECT_FALSE(g.M().IsChannelPlaying(33));
         EXPECT_TRUE(g.Boxes().empty());
       }},
      {"113 starts the opened music; 115 stops it",
       "PlayMusic \"SONG.WAV\", 1\nStartMusic 1, 0\nSetVariable 1, 1\nStopMusicNow",
       [](SoundGame& g) {
         // The loop flag survives the stop, so it can be checked after the music has gone silent.
         EXPECT_EQ(g.E().GetMusicLoop(), 0) << "once 1 plays it one time";
         EXPECT_EQ(g.E().IsMusicPlaying(), 0);
         EXPECT_FALSE(g.M().IsChannelPlaying(33));
       }},
      {"113 opens a stopped music again", "PlayMusic \"SONG.WAV\", 0\nStopMusic 0\nStartMusic 0, 0",
       [](SoundGame& g) {
         // StopMusic closes what was playing, so StartMusic has to find the name again in the
         // record. Its first operand 0 asks for a loop.
         EXPECT_TRUE(g.M().IsChannelPlaying(33));
         EXPECT_EQ(g.E().GetMusicLoop(), 1);
       }},
      {"145 plays a CD track and leaves the stream", "PlayMusic \"SONG.WAV\", 0\nPlayCdMusic 2, 1, 0",
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicCd);
         // One music source at a time: starting the CD silences the stream, and the next case
         // shows the same in the other direction.
         EXPECT_FALSE(g.M().IsChannelPlaying(33));
         EXPECT_TRUE(g.Cd().IsOpen());
         EXPECT_EQ(g.Cd().repeat, 1);
         EXPECT_EQ(g.E().IsMusicPlaying(), 1);
       }},
      {"112 after the CD stops the CD", "PlayCdMusic 2, 0, 0\nPlayMusic \"SONG.WAV\", 0",
       [](SoundGame& g) {
         EXPECT_FALSE(g.Cd().IsOpen());
         EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicStream);
         EXPECT_TRUE(g.M().IsChannelPlaying(33));
       }},
      {"146 stops the CD whatever the source", "PlayCdMusic 2, 0, 0\nStopCd 0",
       [](SoundGame& g) {
         EXPECT_FALSE(g.Cd().IsOpen());
         EXPECT_EQ(g.E().IsMusicPlaying(), 0);
       }},
      {"144 stores the two numbers", "SetCdParams 5, 6",
       [](SoundGame& g) {
         EXPECT_EQ(g.Cd().paramA, 5);
         EXPECT_EQ(g.Cd().paramB, 6);
       }},
      {"159 clamps the percentage; class 3 does nothing", "SetVolume 0, 150\nSetVolume 2, -5\nSetVolume 3, 50",
       [](SoundGame& g) {
         // Class 0 is the voice, 1 the music and 2 the effects; 150 becomes 100 and -5 becomes 0.
         EXPECT_EQ(g.h.app->voicePercent, 100);
         EXPECT_EQ(g.h.app->effectPercent, 0);
         // Untouched by the command for class 3, so the full volume remains.
         EXPECT_EQ(g.h.app->musicPercent, 100);
       }},
      {"120 and 119 with no-wait 1 play the voice and go on", "LoadVoice \"V1.WAV\"\nReplayVoice 1",
       [](SoundGame& g) {
         EXPECT_STREQ(g.E().VoiceName(), "V1.WAV");
         EXPECT_EQ(g.E().GetVoiceState(), 1);
         // For the voice, state 2 means that it plays and does not imply a loop as it does for an
         // effect. Voice state 1 marks a voice that the story does not wait for; 2 marks one that
         // it waits for.
         EXPECT_EQ(g.E().GetChannelState(32), 2);
         EXPECT_TRUE(g.M().IsChannelPlaying(32));
       }},
      {"121 without a fade stops the voice", "LoadVoice \"V1.WAV\"\nReplayVoice 1\nStopVoice 0",
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetVoiceState(), 0);
         EXPECT_FALSE(g.M().IsChannelPlaying(32));
       }},
      // Each position is read in the first pass after the voice started: it still stands at 0.
      {"125 writes 0 for a sound at position 0", "LoadVoice \"V1.WAV\"\nReplayVoice 1\nGetChannelPosition 32, 1, 9",
       [](SoundGame& g) {
         // Proves that the 0 below is the position of a sound that plays and not the answer for a
         // silent channel.
         EXPECT_TRUE(g.M().IsChannelPlaying(32));
         EXPECT_EQ(g.Var(9), 0);
       }},
      {"126 writes 1 for a voice at position 0", "LoadVoice \"V1.WAV\"\nReplayVoice 1\nGetVoicePosition 1, 8",
       [](SoundGame& g) { EXPECT_EQ(g.Var(8), 1); }},
      {"a flag target is cleared for position 0",
       "SetFlag 10, 1\nLoadVoice \"V1.WAV\"\nReplayVoice 1\nGetChannelPosition 32, 0, 10",
       [](SoundGame& g) { EXPECT_FALSE(g.E().Flags().IsSet(10)); }},
      {"125 outside 0-40 and 124 for a name no back end plays give 0",
       "SetVariable 11, 5\nSetVariable 12, 5\nGetChannelPosition 41, 1, 11\nPlayMusic \"THEME.MID\", 0\n"
       "GetMusicPosition 1, 12",
       [](SoundGame& g) {
         // Both variables were set to 5 before, so 0 shows that the commands wrote their answer
         // and did not merely skip.
         EXPECT_EQ(g.Var(11), 0);
         EXPECT_EQ(g.Var(12), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so no channel, music or message is carried over.
    SoundGame g;
    ASSERT_TRUE(g.Start("HoldVariables 99\n" + std::string(c.story)));
    ASSERT_TRUE(g.RunToHalt());
    c.check(g);
  }
}

TEST(SoundCommands, MissingAndBrokenMembersAreReported) {
  const struct {
    const char* story;
    int channel;
    uint8_t state;
    // Only the end of the list is compared, as other boxes may come before it.
    std::vector<std::string> tail;  // the last boxes shown
  } cases[] = {
      {"LoadEffect \"BROKEN.WAV\", 4", 4, 1, {"Loading sound effects files has failed."}},
      {"PlayMusic \"NONE.WAV\", 0", 33, 0, {"Loading music files has failed."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    SoundGame g;
    ASSERT_TRUE(g.Start(c.story));
    ASSERT_TRUE(g.RunToHalt());
    const auto boxes = g.Boxes();
    // Without this, the subtraction from end() below could point before the first box.
    ASSERT_GE(boxes.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(boxes.end() - static_cast<ptrdiff_t>(c.tail.size()), boxes.end()), c.tail);
    // The broken effect still counts as loaded in the record, state 1, while the failed music
    // leaves its channel at 0.
    EXPECT_EQ(g.E().GetChannelState(c.channel), c.state);
  }
  // A missing effect shows only the archive's own message; the channel keeps its name.
  SoundGame g;
  ASSERT_TRUE(g.Start("LoadEffect \"NONE.WAV\", 4"));
  ASSERT_TRUE(g.RunToHalt());
  // Exactly one box, and not the one for a sound that fails to decode: the two failures are
  // reported in different places.
  ASSERT_EQ(g.Boxes().size(), 1u);
  EXPECT_NE(g.Boxes()[0], "Loading sound effects files has failed.");
  EXPECT_EQ(g.E().ChannelName(4), "NONE.WAV");
}

// Nine characters, a dot and three more make 13, the longest name. The member is stored with the
// extension OGG, so the kept name is the one in the story.
TEST(SoundCommands, ThirteenCharacterNamesAreKeptWhole) {
  SoundGame g;
  g.h.folder.Write("SE/ABCDEFGHI.OGG", Ogg(0.2, 500));
  ASSERT_TRUE(g.Start("LoadEffect \"ABCDEFGHI.WAV\", 2"));
  ASSERT_TRUE(g.RunToHalt());
  EXPECT_EQ(g.E().ChannelName(2), "ABCDEFGHI.WAV");
  EXPECT_NE(g.M().buffers[0][2], nullptr);
}

// --- waits ---------------------------------------------------------------------------------

TEST(SoundCommands, WaitsLastUntilTheSoundEnds) {
  const struct {
    const char* what;
    const char* story;
    // BELL and V1 last one second each. A wait must therefore take at least 1000 ms, and the 100
    // ms above that allow for the frames around it.
    uint32_t atLeast;  // ms on the virtual clock before variable 1 is set
    uint32_t below;
  } cases[] = {
      {"117 code 5 waits for the effect", "LoadEffect \"BELL.WAV\", 5\nPlayEffect 5, 0", 1000, 1100},
      {"119 with no-wait 0 waits for the voice", "LoadVoice \"V1.WAV\"\nReplayVoice 0", 1000, 1100},
      {"122 waits for a voice that plays", "LoadVoice \"V1.WAV\"\nReplayVoice 1\nWaitVoice", 1000, 1100},
      {"122 without a voice goes on", "WaitVoice", 0, 100},
      {"119 with no voice loaded ends in the next frame", "ReplayVoice 0", 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SoundGame g;
    ASSERT_TRUE(g.Start(std::string("HoldVariables 9\n") + c.story + "\nSetVariable 1, 1"));
    const uint32_t start = g.h.platform.clock.Now();
    // Variable 1 is set by the command directly behind the wait, so the time measured ends with
    // the wait and leaves out Halt.
    ASSERT_TRUE(g.h.RunUntil([&] { return g_mainWnd->engine && g.Var(1) == 1; }));
    const uint32_t took = g.h.platform.clock.Now() - start;
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
    // Both markers must be cleared when the wait ends, or a later wait would find an old sound.
    EXPECT_EQ(g.E().GetAwaitedEffect(), -1);
    EXPECT_EQ(g.E().GetVoiceState(), 0);
  }
}

TEST(SoundCommands, TheFrameUpdateClearsWhatHasEnded) {
  SoundGame g;
  ASSERT_TRUE(g.Start("LoadEffect \"BELL.WAV\", 5\nPlayEffect 37, 0\nLoadVoice \"V1.WAV\"\nReplayVoice 1"));
  ASSERT_TRUE(g.RunToHalt());
  EXPECT_EQ(g.E().GetChannelState(5), 4);
  // Longer than the one second of either sound, so both have ended by now.
  g.RunMs(1100);
  EXPECT_EQ(g.E().GetChannelState(5), 0) << "a one-shot effect that ended";
  EXPECT_NE(g.M().buffers[0][5], nullptr) << "stopped with its sound kept";
  // The voice falls back to loaded, while a finished effect goes to 0. Its buffer is kept all the
  // same, as the line above shows.
  EXPECT_EQ(g.E().GetChannelState(32), 1) << "the voice has ended";
  EXPECT_EQ(g.E().GetVoiceState(), 0);
}

TEST(SoundCommands, SkippingLeavesOutWhatTheStoryWouldWaitFor) {
  SoundGame g;
  ASSERT_TRUE(g.Start(
      "HoldVariables 9\nLoadEffect \"BELL.WAV\", 5\nLoadEffect \"BELL.WAV\", 6\nLoadVoice \"V1.WAV\"\n"
      "PlayEffect 5, 0\nPlayEffect 38, 0\nReplayVoice 0\nSetVariable 1, 1"));
  // Ctrl held: the Ctrl skip stays on.
  g.h.platform.events.PressKey(plat::vk::Control);
  // The flag is set directly, with the key held down so that it does not drop out again. Both come
  // after Start and before the first passes of the story.
  g_mainWnd->engine->ctrlSkip = 1;
  const uint32_t start = g.h.platform.clock.Now();
  ASSERT_TRUE(g.RunToHalt());
  // Codes 5 and ReplayVoice 0 would each take a second if the story waited for them.
  EXPECT_LT(g.h.platform.clock.Now() - start, 100u) << "nothing was waited for";
  EXPECT_FALSE(g.M().IsChannelPlaying(5)) << "code 5 is left out";
  EXPECT_EQ(g.E().GetChannelState(5), 0) << "and its state cleared by the frame update";
  // Code 38 does not wait, so skipping has no reason to leave it out; only sounds the story would
  // stop for are dropped.
  EXPECT_TRUE(g.M().IsChannelPlaying(6)) << "code 38 plays";
  EXPECT_FALSE(g.M().IsChannelPlaying(32)) << "no voice while skipping";
  EXPECT_EQ(g.E().GetVoiceState(), 0);
}

TEST(SoundCommands, VoicesOffPlayNothing) {
  SoundGame g(true, "0,0,1,1,128,128,128,64,1");  // voices off
  // The operand 0 asks for a wait. With voices off no voice is there to end it, so reaching Halt
  // shows that the command does not wait.
  ASSERT_TRUE(g.Start("LoadVoice \"V1.WAV\"\nReplayVoice 0"));
  ASSERT_TRUE(g.RunToHalt());
  EXPECT_FALSE(g.M().IsChannelPlaying(32));
  EXPECT_EQ(g.E().GetVoiceState(), 0);
  EXPECT_STREQ(g.E().VoiceName(), "V1.WAV") << "loaded all the same";
}

TEST(SoundCommands, TheVoiceHalfOfTheClickOrVoiceWait) {
  SoundGame g;
  ASSERT_TRUE(g.Start("LoadVoice \"V1.WAV\""));
  ASSERT_TRUE(g.RunToHalt());
  EXPECT_TRUE(g.E().HasVoiceEnded()) << "no voice plays";
  // Called directly instead of through a command, since the story has already halted.
  g.E().ReplayVoice(0);
  EXPECT_EQ(g.E().GetVoiceState(), 2);
  EXPECT_FALSE(g.E().HasVoiceEnded());
  // Moves the sound back end on by itself, without passes of the program. The state below is
  // therefore brought up to date by the question HasVoiceEnded and not by a frame update.
  g.h.platform.sound.RunMs(1050, 10);
  EXPECT_TRUE(g.E().HasVoiceEnded());
  EXPECT_EQ(g.E().GetChannelState(32), 1) << "the voice has ended";
}

// --- fades and levels heard ----------------------------------------------------------------

TEST(SoundCommands, EffectFadesRiseAndFallOnTheClock) {
  SoundGame g;
  ASSERT_TRUE(g.Start("LoadEffect \"LONG.WAV\", 5\nPlayEffect 69, 1000\nSetVariable 1, 1"));
  ASSERT_TRUE(g.RunToHalt());
  g.RunMs(500);
  // Half of the 1000 ms have passed, so half of 128 is expected; the tolerance of 3 covers the
  // passes before Halt.
  EXPECT_NEAR(g.M().levels[5], 64, 3) << "halfway to the effect level 128";
  g.RunMs(600);
  EXPECT_EQ(g.M().levels[5], 128);
  const size_t at = g.OutputAt();
  g.RunMs(100);
  // The level alone does not show that anything sounds, so the output is measured as well.
  EXPECT_GT(g.PeakSince(at), 1000);
}

TEST(SoundCommands, StoppingWithAFadeEndsInSilenceAndClearsTheState) {
  const struct {
    const char* what;
    const char* story;
    int channel;
  } cases[] = {
      {"123 fades an effect", "LoadEffect \"LONG.WAV\", 5\nPlayEffect 69, 0\nStopEffect 5, 500", 5},
      {"121 fades the voice", "LoadVoice \"V1.WAV\"\nReplayVoice 1\nStopVoice 300", 32},
      {"114 fades the music", "PlayMusic \"SONG.WAV\", 0\nStopMusic 500", 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SoundGame g;
    ASSERT_TRUE(g.Start(c.story));
    // A stop with a fade does not hold the story: Halt is reached while the sound is still fading.
    ASSERT_TRUE(g.RunToHalt());
    size_t at = g.OutputAt();
    g.RunMs(50);
    EXPECT_GT(g.PeakSince(at), 500) << "still heard at first";
    g.RunMs(900);
    // 950 ms have passed since the stop, more than the longest fade of 500 ms. The effect and the
    // music last 3 seconds, so it is the fade that ended them and not their length.
    EXPECT_FALSE(g.M().IsChannelPlaying(c.channel));
    at = g.OutputAt();
    g.RunMs(100);
    EXPECT_EQ(g.PeakSince(at), 0);
    // The voice stays loaded after a stop and shows 1; an effect or a music that was stopped shows
    // 0.
    EXPECT_EQ(g.E().GetChannelState(c.channel), c.channel == 32 ? 1 : 0);
  }
}

TEST(SoundCommands, TheMusicLevelReachesTheCdThroughTheMixerLine) {
  // The CD line follows the music level scaled by the music percentage: level 128 writes
  // 65535 x 128 / 255 = 32896; at 50 % the level is 64, written as 16448.
  const struct {
    const char* story;
    double gain;
  } cases[] = {
      {"PlayCdMusic 2, 0, 0", 32896.0 / 65535},
      {"PlayCdMusic 2, 0, 0\nSetVolume 1, 50", 16448.0 / 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    SoundGame g;
    ASSERT_TRUE(g.Start(c.story));
    ASSERT_TRUE(g.RunToHalt());
    // Keeps the first passes after Halt out of the measured stretch.
    g.RunMs(20);
    const size_t at = g.OutputAt();
    g.RunMs(100);
    // The samples are constant at 10000, so the peak is the gain itself: about 5020 at full music
    // volume and 2510 at 50 %.
    EXPECT_NEAR(g.PeakSince(at), 10000 * c.gain, 2.0);
  }
}

TEST(SoundCommands, ACdTrackRepeatsThroughTheNoticeOrEnds) {
  for (int repeat : {1, 0}) {
    SCOPED_TRACE(repeat);
    SoundGame g;
    ASSERT_TRUE(g.Start("PlayCdMusic 2, " + std::to_string(repeat) + ", 0"));
    ASSERT_TRUE(g.RunToHalt());
    // The 6 s track plays to 4 s and notifies the window.
    g.RunMs(3900);
    // At 3.9 s the notice has not come yet, so the CD must be open in both rounds.
    EXPECT_TRUE(g.Cd().IsOpen());
    g.RunMs(300);
    // At 4.2 s the notice has been handled: with repeat the track starts again, without it the CD
    // is closed.
    EXPECT_EQ(g.Cd().IsOpen(), repeat == 1);
    const size_t at = g.OutputAt();
    g.RunMs(200);
    EXPECT_EQ(g.PeakSince(at) > 0, repeat == 1);
  }
}

TEST(SoundCommands, ACdFadeOutEndsWithTheStop) {
  SoundGame g;
  ASSERT_TRUE(g.Start("HoldVariables 9\nPlayCdMusic 2, 1, 0\nSetTimer 500\nWaitTimer\nGetMusicPosition 1, 3\n"
                      "StopCd 1000"));
  ASSERT_TRUE(g.RunToHalt());
  // The position was read after a timer of 500 ms; the tolerance allows for the frames between the
  // commands.
  EXPECT_NEAR(g.Var(3), 500, 40) << "milliseconds since the track started";
  // StopCd returns at once and leaves the fade running, so the CD is still open when the story
  // halts.
  EXPECT_TRUE(g.Cd().IsFading());
  g.RunMs(1300);
  EXPECT_FALSE(g.Cd().IsOpen()) << "the end of the fade-out stopped the CD";
  const size_t at = g.OutputAt();
  g.RunMs(100);
  EXPECT_EQ(g.PeakSince(at), 0);
}

TEST(SoundCommands, ACdTrackStartedWithAFadeWhileAnotherPlaysRisesFromSilence) {
  // Music level 128 on the CD line: 65535 x 128 / 255 = 32896.
  const double full = 10000.0 * 32896 / 65535;
  SoundGame g;
  // The same constant level as track 2, so a change in the peak can come only from the fade and
  // not from the track.
  g.h.folder.Write("TRACK03.WAV", ConstantTrack(6.0, 10000));
  ASSERT_TRUE(g.Start("PlayCdMusic 2, 1, 0\nSetTimer 500\nWaitTimer\nPlayCdMusic 3, 1, 1000"));
  ASSERT_TRUE(g.RunToHalt());
  EXPECT_TRUE(g.Cd().IsOpen());
  EXPECT_EQ(g.Cd().track, 3);
  size_t at = g.OutputAt();
  g.RunMs(50);
  // After 50 of 1000 ms the level should be near a twentieth of full, about 250. The limit of a
  // quarter, about 1255, would be passed if the fade began at the level of the track before.
  EXPECT_LT(g.PeakSince(at), full / 4) << "the fade starts from silence";
  g.RunMs(1100);
  at = g.OutputAt();
  g.RunMs(100);
  EXPECT_NEAR(g.PeakSince(at), full, 2.0) << "and ends at the music level";
}

TEST(SoundCommands, WithoutAnOggArchiveMusicNamesAreCdTracks) {
  const struct {
    const char* story;
    bool plays;
  } cases[] = {{"PlayMusic \"BGM02.WAV\", 0", true}, {"PlayMusic \"BGM.WAV\", 0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    SoundGame g(false);
    ASSERT_TRUE(g.Start(c.story));
    ASSERT_TRUE(g.RunToHalt());
    // The source is the CD in both cases, even when no track is started. BGM02 gives track 2 from
    // the digits in the name.
    EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicCd);
    EXPECT_EQ(g.Cd().IsOpen(), c.plays) << "a name without digits is track 0, which is not played";
  }
}

// --- the output quality ----------------------------------------------------------------------

TEST(SoundCommands, AQualityChangeRestoresTheSounds) {
  {
    SoundGame g;
    ASSERT_TRUE(g.Start(
        "LoadEffect \"BELL.WAV\", 1\nPlayEffect 65, 0\n"   // looping
        "LoadEffect \"BELL.WAV\", 2\nPlayEffect 34, 0\n"   // once, ends before the change
        "LoadEffect \"LONG.WAV\", 3\n"                       // loaded only
        "PlayMusic \"SONG.WAV\", 0\n"
        "SetTimer 1300\nWaitTimer\nSetSoundQuality 1"));
    // The story waits 1300 ms before the change, longer than BELL lasts. The one-shot on channel 2
    // has therefore ended, while the loop on channel 1 and the music still play.
    ASSERT_TRUE(g.RunToHalt());
    EXPECT_EQ(g.M().quality, 1);
    // Shows that the change reached the output device and not just the field above.
    EXPECT_EQ(g.h.platform.sound.PrimaryFormat().samplesPerSec, 44100u);
    EXPECT_TRUE(g.M().IsChannelPlaying(1)) << "the looping effect plays again";
    // From its start: the 600 ms the change waited are mixed after it here, so the 1 s loop
    // stands near 600 ms; going on from where it was (about 300 ms) would put it near 900 ms.
    EXPECT_NEAR(g.M().GetChannelPositionMs(1), 610.0, 60.0);
    // The three effect channels cover the rule for the restart: a loop is loaded and played, a
    // loaded sound is loaded, a one-shot that has ended is left empty.
    EXPECT_EQ(g.M().buffers[0][2], nullptr) << "the ended one-shot is not reloaded";
    EXPECT_NE(g.M().buffers[0][3], nullptr) << "a loaded effect is reloaded";
    EXPECT_FALSE(g.M().IsChannelPlaying(3)) << "but not played";
    EXPECT_TRUE(g.M().IsChannelPlaying(33)) << "the streamed music plays again";
    EXPECT_LT(g.M().GetChannelPositionMs(33), 800u) << "from its start, not 1.3 s on";
    EXPECT_TRUE(g.Boxes().empty());
  }
  // The quality in use, and a quality that does not exist, change nothing.
  for (const char* again : {"SetSoundQuality 0", "SetSoundQuality 2"}) {
    SCOPED_TRACE(again);
    SoundGame same;
    ASSERT_TRUE(same.Start(std::string("LoadEffect \"BELL.WAV\", 1\n") + again));
    ASSERT_TRUE(same.RunToHalt());
    EXPECT_EQ(same.M().quality, 0);
    // Restarting the output would have thrown the buffer away or made it anew; with the quality
    // still 0 this checks that the sound remains available.
    EXPECT_NE(same.M().buffers[0][1], nullptr) << "the output was not started again";
  }
}

// --- the main window's share -----------------------------------------------------------------

TEST(SoundWindow, DeactivationGivesTheUsersLevelsBackAndActivationReadsThemAgain) {
  SoundGame g;
  auto& device = g.h.platform.sound;
  // The test opens the mixer itself so that it can set the user's level before the program starts;
  // CloseMixer at the end matches this call.
  ASSERT_TRUE(device.OpenMixer());
  constexpr uint32_t kCdControl = 3;
  ASSERT_TRUE(device.SetControlValue(kCdControl, 20000));  // the user's own setting
  ASSERT_TRUE(g.Start("PlayCdMusic 2, 0, 0"));
  ASSERT_TRUE(g.RunToHalt());
  // The program has replaced the user's 20000 by its own level while it is active.
  EXPECT_EQ(device.LineValue(plat::mixer_line::kCompactDisc), 32896u) << "the music level 128";
  auto post = [&](plat::EventType type, bool flag) {
    plat::Event e;
    e.type = type;
    e.flag = flag;
    g.h.platform.events.Push(e);
  };
  post(plat::EventType::ActivateApp, false);
  g.h.Pump(2);
  // The exact value comes back, with no rounding through the 0-255 levels.
  EXPECT_EQ(device.LineValue(plat::mixer_line::kCompactDisc), 20000u);
  EXPECT_EQ(g.Cd().paused, 1);
  size_t at = g.OutputAt();
  g.h.Pump(50);
  EXPECT_EQ(g.PeakSince(at), 0) << "the CD is paused";
  // The user changes the line meanwhile; activation takes that as the user's setting.
  ASSERT_TRUE(device.SetControlValue(kCdControl, 30000));
  // Two events are posted for the return, one for the application and one for the window.
  post(plat::EventType::ActivateApp, true);
  post(plat::EventType::Activate, true);
  g.h.Pump(2);
  EXPECT_TRUE(g.Cd().IsOpen());
  // The program's level is set again, after the 30000 has been read and kept for later.
  EXPECT_EQ(device.LineValue(plat::mixer_line::kCompactDisc), 32896u);
  at = g.OutputAt();
  g.h.Pump(50);
  EXPECT_NEAR(g.PeakSince(at), 10000.0 * 32896 / 65535, 2.0);
  g.h.Exit();
  // 30000 and not 20000: what is given back is the setting read at the last activation.
  EXPECT_EQ(device.LineValue(plat::mixer_line::kCompactDisc), 30000u) << "given back at the end";
  device.CloseMixer();
}

TEST(SoundWindow, AnExternalProgramInFullScreenGivesBackTheLevelsAndRestartsTheSound) {
  // The restart of the sound checked below belongs to the full screen mode that this setup
  // selects.
  SoundGame g(true, "1,1,1,1,128,128,128,64,1");  // full screen
  // An empty file is enough, since the platform records the call instead of running a program.
  g.h.folder.Write("TOOL.EXE", "");
  auto& device = g.h.platform.sound;
  ASSERT_TRUE(device.OpenMixer());
  ASSERT_TRUE(device.SetControlValue(3, 20000));  // the user's CD line
  ASSERT_TRUE(g.Start("LoadEffect \"BELL.WAV\", 4\nPlayCdMusic 2, 0, 0\nSetVariable 1, 1\nRunProgram TOOL"));
  // Stops just before RunProgram, so that the level and the loaded effect can be checked first;
  // RunToHalt then carries the command out.
  ASSERT_TRUE(g.h.RunUntil([&] { return g_mainWnd->engine && g.Var(1) == 1; }));
  EXPECT_EQ(device.LineValue(plat::mixer_line::kCompactDisc), 32896u);
  ASSERT_NE(g.M().buffers[0][4], nullptr);
  ASSERT_TRUE(g.RunToHalt());
  ASSERT_EQ(g.h.platform.process.calls.size(), 1u);
  // The user's level comes back by way of a level 0-255: 20000 x 255 / 65535 = 77, and 77 is
  // written as 65535 x 77 / 255.
  EXPECT_EQ(device.LineValue(plat::mixer_line::kCompactDisc), 65535u * (20000 * 255 / 65535) / 255);
  // Unlike a change of quality, this restart does not load the effect again. The stream player,
  // however, must exist afterwards.
  EXPECT_EQ(g.M().buffers[0][4], nullptr) << "the sound output was started again";
  EXPECT_NE(g.M().streamPlayer, nullptr);
  device.CloseMixer();
}

TEST(SoundWindow, OnlyTheOpenDevicesNoticeOfSuccessActs) {
  SoundGame g;
  ASSERT_TRUE(g.Start("PlayCdMusic 2, 0, 0"));
  ASSERT_TRUE(g.RunToHalt());
  // Notices carry the id of the device that sent them, and it is compared with the one now open.
  const intptr_t device = static_cast<intptr_t>(g.Cd().deviceId);
  // Three notices that must be ignored: success from another device, and two other codes from the
  // right one.
  for (auto [code, from] : {std::pair{plat::cd_notify::kSuccessful, device + 1},
                            std::pair{plat::cd_notify::kAborted, device},
                            std::pair{plat::cd_notify::kSuperseded, device}}) {
    plat::Event e;
    e.type = plat::EventType::CdNotify;
    e.wparam = code;
    e.lparam = from;
    g.h.platform.events.Push(e);
    g.h.Pump(1);
    EXPECT_TRUE(g.Cd().IsOpen()) << "code " << code << " from device " << from;
  }
  plat::Event e;
  e.type = plat::EventType::CdNotify;
  e.wparam = plat::cd_notify::kSuccessful;
  // Now both the code and the device match. The track was started without repeat, so the CD
  // closes; with repeat it would start again.
  e.lparam = device;
  g.h.platform.events.Push(e);
  g.h.Pump(1);
  EXPECT_FALSE(g.Cd().IsOpen()) << "the end of a track that does not repeat";
}

TEST(SoundWindow, Message441StopsTheStreamedMusic) {
  SoundGame g;
  ASSERT_TRUE(g.Start("PlayMusic \"SONG.WAV\", 0"));
  ASSERT_TRUE(g.RunToHalt());
  // Makes sure that the music plays before the message, or its silence afterwards would prove
  // nothing.
  ASSERT_TRUE(g.M().IsChannelPlaying(33));
  plat::Event e;
  e.type = plat::EventType::Message;
  e.message = 0x441;
  g.h.platform.events.Push(e);
  g.h.Pump(1);
  EXPECT_FALSE(g.M().IsChannelPlaying(33));
  EXPECT_EQ(g.E().GetChannelState(33), 0);
}

// --- music beside a transition or a colour fade ----------------------------------------------

constexpr const char* kPages = "CreatePage 1, 64, 48\nFillPage 1, #FF0000\nShowPage 0, 0, 0\n";

TEST(SoundTransitions, MusicFadesWhileTheTransitionRunsAndTheCommandWaitsForTheFade) {
  const struct {
    const char* what;
    const char* story;
    // Counted from the first pass in which the command is seen waiting. A transition of 1000 ms
    // followed by a fade of 1000 ms would need 2000, so 1400 passes only if both run together.
    uint32_t within;  // ms from the command's start to the next command
    std::function<void(SoundGame&)> check;
  } cases[] = {
      {"94 with a track fades the CD in", "TransitionWithMusic 2, 1, 0, 0, 64, 48, 1000, 0, 0, 0, 2", 1400,
       [](SoundGame& g) {
         // The last operand names the track, and a track above 0 selects the CD; with 0 the
         // command uses the music already opened.
         EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicCd);
         EXPECT_TRUE(g.Cd().IsOpen());
         EXPECT_EQ(g.Cd().repeat, 1) << "no-loop 0 loops";
         EXPECT_FALSE(g.Cd().IsFading()) << "the wait lasts until the fade is over";
         EXPECT_EQ(g.h.platform.sound.LineValue(plat::mixer_line::kCompactDisc), 32896u);
       }},
      {"95 fades the CD out and stops it",
       "PlayCdMusic 2, 1, 0\nTransitionMusicStop 2, 1, 0, 0, 64, 48, 1000, 0, 0",
       2400,  // the stop after a finished fade-out waits a second
       [](SoundGame& g) {
         EXPECT_FALSE(g.Cd().IsOpen());
         EXPECT_EQ(g.E().IsMusicPlaying(), 0);
       }},
      {"94 without a track fades the opened stream in",
       "PlayMusic \"SONG.WAV\", 1\nTransitionWithMusic 2, 1, 0, 0, 64, 48, 1000, 0, 0, 1, 0", 1400,
       [](SoundGame& g) {
         EXPECT_EQ(g.E().GetMusicSource(), CScenarioEngine::kMusicStream);
         EXPECT_TRUE(g.M().IsChannelPlaying(33));
         EXPECT_EQ(g.E().GetMusicLoop(), 0) << "no-loop 1 plays once";
         EXPECT_EQ(g.E().IsMusicPlaying(), 1);
       }},
      {"95 fades the stream out", "PlayMusic \"SONG.WAV\", 0\nTransitionMusicStop 2, 1, 0, 0, 64, 48, 400, 0, 0", 800,
       [](SoundGame& g) {
         EXPECT_EQ(g.E().IsMusicPlaying(), 0);
         // The record is cleared when the command ends, but the stream still finishes its own
         // fade, so the channel falls silent a little later.
         g.RunMs(300);
         EXPECT_FALSE(g.M().IsChannelPlaying(33)) << "the stream's own fade has ended";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SoundGame g;
    ASSERT_TRUE(g.Start(std::string("HoldVariables 9\n") + kPages + c.story + "\nSetVariable 1, 1"));
    uint32_t started = 0;
    ASSERT_TRUE(g.h.RunUntil([&] {
      if (!g_mainWnd || !g_mainWnd->engine) return false;
      const int w = g.E().GetWaitState();
      // Takes the time once, on the first pass in which command 94 or 95 holds the story. The
      // setup of pages and music before it is not counted.
      if ((w == 94 || w == 95) && started == 0) started = g.h.platform.clock.Now();
      return g.Var(1) == 1;
    }));
    // The transition shows its source; the fade went on beside it, not after it (that would
    // take another second).
    EXPECT_EQ(g.h.platform.window.PixelAt(5, 5), 0xFF0000u);
    EXPECT_LT(g.h.platform.clock.Now() - started, c.within);
    c.check(g);
  }
}

TEST(SoundTransitions, FadesOfTheStreamEndTheWaitAfterOneFrame) {
  // The stream player runs channel 33's fades itself: the wait does not hold the command.
  SoundGame g;
  // The fade is given 3000 ms, so a wait that lasted for the whole of it would go far beyond the
  // 200 ms allowed below.
  ASSERT_TRUE(g.Start(std::string("HoldVariables 9\n") + kPages +
                      "PlayMusic \"SONG.WAV\", 1\nTransitionWithMusic 0, 1, 0, 0, 64, 48, 3000, 0, 0, 0, 0\n"
                      "SetVariable 1, 1"));
  const uint32_t start = g.h.platform.clock.Now();
  ASSERT_TRUE(g.h.RunUntil([&] { return g_mainWnd && g_mainWnd->engine && g.Var(1) == 1; }));
  EXPECT_LT(g.h.platform.clock.Now() - start, 200u) << "a copy (mode 0) takes no time, nor does the wait";
  EXPECT_TRUE(g.M().IsChannelPlaying(33));
}

TEST(SoundTransitions, ColourFadeWithMusicEndsOnceTheMusicHasStopped) {
  SoundGame g;
  ASSERT_TRUE(g.Start("HoldVariables 9\nPlayMusic \"SONG.WAV\", 0\nFillPage 0, #0000FF\nShowPage 0, 0, 0\n"
                      "FadeColourMusic 300, #FF0000, 1\nSetVariable 1, 5"));
  // Passes are run one at a time, and yield gives other threads a turn in between. The bound of
  // 2000000 turns an endless wait into a failure at the ASSERT below.
  for (int i = 0; i < 2000000 && !(g_mainWnd->engine && g.Var(1) == 5); ++i) {
    g.h.Pump(1);
    std::this_thread::yield();
  }
  ASSERT_EQ(g.Var(1), 5);
  EXPECT_FALSE(g.M().IsChannelPlaying(33));
  EXPECT_EQ(g.E().IsMusicPlaying(), 0);
  // The window's own marker for the pending stop must be back at 0 once the command has ended.
  EXPECT_EQ(g_mainWnd->musicStopWait, 0);
}

TEST(SoundTransitions, ColourFadeWithMusicWhileSkippingStopsTheMusicAtOnce) {
  SoundGame g;
  ASSERT_TRUE(g.Start("PlayMusic \"SONG.WAV\", 0\nFillPage 0, #0000FF\nShowPage 0, 0, 0\n"
                      "FadeColourMusic 300, #FF0000, 1"));
  // The key has to be held as well as the flag set, as in the skipping test for effects.
  g.h.platform.events.PressKey(plat::vk::Control);
  g_mainWnd->engine->ctrlSkip = 1;
  ASSERT_TRUE(g.RunToHalt());
  EXPECT_FALSE(g.M().IsChannelPlaying(33));
  EXPECT_EQ(g.E().IsMusicPlaying(), 0);
  // Skipping shortens the way but not the result: the window ends in the colour that the fade was
  // heading for.
  EXPECT_EQ(g.h.platform.window.PixelAt(5, 5), 0xFF0000u);
}

}  // namespace
