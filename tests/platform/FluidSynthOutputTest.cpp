// MIDI output through FluidSynth with the installed General MIDI sound font, pulled through a
// sound mixer by the test: notes sound, the synthesizer line scales them, a closed port is
// silent. Skipped where no sound font is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/SoundMixer.h"
#include "platform/fluidsynth/FluidSynthOutput.h"

namespace {

int Peak(plat::CSoundMixer& mixer, uint32_t frames) {
  std::vector<int16_t> out(frames * 2);
  mixer.Mix(out.data(), frames);
  int peak = 0;
  for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(FluidSynthOutputTest, TheSynthesizerLineHasAVolumeOnlyWhileAnOutputExists) {
  // Without a sound font (none found, or a file that is not one) there is no MIDI output, and
  // the mixer's synthesizer line has no volume for the game to set.
  plat::CSoundMixer mixer(44100);
  for (const char* font : {"", "/no/such/font.sf2", "/etc/passwd"}) {
    EXPECT_EQ(plat::fluid::CreateFluidSynthOutput(&mixer, font), nullptr) << font;
    EXPECT_FALSE(mixer.MidiOutputHasVolume()) << font;
  }
  const std::string font = plat::fluid::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed";
  EXPECT_EQ(plat::fluid::CreateFluidSynthOutput(nullptr, font), nullptr);
  auto output = plat::fluid::CreateFluidSynthOutput(&mixer, font);
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(mixer.MidiOutputHasVolume());
  output.reset();
  EXPECT_FALSE(mixer.MidiOutputHasVolume());
}

TEST(FluidSynthOutputTest, NotesSoundThroughTheSynthesizerLine) {
  const std::string font = plat::fluid::FindSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI sound font installed";

  plat::CSoundMixer mixer(44100);
  auto output = plat::fluid::CreateFluidSynthOutput(&mixer, font);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->Open(5), nullptr) << "only the mapper and device 0";
  auto port = output->Open(plat::midi::kMapper);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(output->Open(0), nullptr) << "one port at a time";

  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  EXPECT_TRUE(port->SendLong(gmOn, sizeof gmOn));
  EXPECT_TRUE(port->SendShort(0xC0 | 0 << 8));          // piano
  EXPECT_TRUE(port->SendShort(0x90 | 60 << 8 | 110 << 16));
  EXPECT_GT(Peak(mixer, 4410), 300) << "a note sounds";

  ASSERT_TRUE(mixer.OpenMixer());
  plat::MixerControlInfo synth;
  ASSERT_TRUE(mixer.FindControl(plat::mixer_line::kSynthesizer, plat::mixer_line::kVolumeControl, &synth));
  ASSERT_TRUE(mixer.SetControlValue(synth.id, 0));
  EXPECT_EQ(Peak(mixer, 4410), 0) << "the synthesizer line at 0";
  ASSERT_TRUE(mixer.SetControlValue(synth.id, plat::CSoundMixer::kControlMaximum));
  EXPECT_GT(Peak(mixer, 4410), 300);
  mixer.CloseMixer();

  port.reset();
  EXPECT_EQ(Peak(mixer, 4410), 0) << "a closed port is silent";
  port = output->Open(plat::midi::kMapper);
  ASSERT_NE(port, nullptr) << "the output opens again";
  EXPECT_TRUE(port->SendShort(0x90 | 64 << 8 | 110 << 16));
  EXPECT_TRUE(port->Reset());
  for (int i = 0; i < 20; ++i) Peak(mixer, 4410);  // the release after the reset dies away
  EXPECT_LT(Peak(mixer, 4410), 50) << "a reset ends the notes";
}

}  // namespace
