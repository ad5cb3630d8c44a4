// A sound system on the test device, with the settings object it reads and helpers that make
// channels hold generated sounds and read back what the mixer produced.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "audio/SoundSystem.h"
#include "platform/WaveConverter.h"
#include "platform/test/TestPlatform.h"
#include "tools/lib/sound/SoundFixtures.h"

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    app = std::make_unique<CGameApp>();
  }
  void TearDown() override {
    system.reset();
    app.reset();
    plat::SetWaveConversionEnabled(true);
    plat::SetCodecDriversForTest(nullptr, 0);
    plat::Install(plat::Services{});
  }
  // Builds and starts the sound system on `host`; the manager must come up.
  void StartSound() {
    system = std::make_unique<CSoundSystem>(host);
    result = system->Init(&detail);
    manager = system->manager.get();
    ASSERT_NE(manager, nullptr) << "result " << int(result);
  }
  // Puts 16-bit PCM samples straight into a channel.
  void Load(int channel, const std::vector<int16_t>& samples, uint16_t channels = 1, uint32_t rate = 22050) {
    const auto format = plat::PcmFormat(rate, channels, 16);
    ASSERT_TRUE(manager->CreateChannelBuffers(channel, format, reinterpret_cast<const uint8_t*>(samples.data()),
                                              static_cast<uint32_t>(samples.size() * 2)));
  }
  // Mixes `frames` frames and returns the left samples of just those frames.
  std::vector<int16_t> MixLeft(uint32_t frames) {
    const size_t at = device().output.size();
    device().MixFrames(frames);
    std::vector<int16_t> left(frames);
    for (uint32_t i = 0; i < frames; ++i) left[i] = device().output[at + 2 * i];
    return left;
  }
  plat::test::TestSoundDevice& device() { return platform.sound; }
  static double Gain(int millibel) { return std::pow(10.0, millibel / 2000.0); }
  static std::vector<int16_t> Constant(size_t n, int16_t v) { return std::vector<int16_t>(n, v); }

  plat::test::TestPlatform platform;
  std::unique_ptr<CGameApp> app;
  IAudioHost* host = nullptr;  // set before StartSound
  std::unique_ptr<CSoundSystem> system;
  CSoundManager* manager = nullptr;
  SoundInitResult result = 0xFF;
  int32_t detail = -1;
};
