// veltharn-tool tone: a stereo tone keeps its loudness when one speaker plays both channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/TempFolder.h"
#include "support/ToolProcess.h"

namespace {

int16_t At(const std::string& wave, size_t offset) {
  int16_t v;
  std::memcpy(&v, wave.data() + offset, 2);
  return v;
}

TEST(ToneCommandTest, AStereoToneSumsToItsAmplitudeOnOneSpeaker) {
  TempFolder dir;
  const ProcessResult r = RunTool("tone " + dir.Path() + "t.wav pcm16 22050 2 200 441 8000");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string wave = dir.Read("t.wav");
  // The PCM writer puts "data" right after the 16-byte "fmt " chunk: samples from byte 44.
  ASSERT_EQ(wave.substr(36, 4), "data");
  const size_t frames = (wave.size() - 44) / 4;
  ASSERT_EQ(frames, 4410u);
  int sumPeak = 0, leftPeak = 0, differ = 0;
  for (size_t f = 0; f < frames; ++f) {
    const int left = At(wave, 44 + 4 * f), right = At(wave, 46 + 4 * f);
    leftPeak = std::max(leftPeak, std::abs(left));
    sumPeak = std::max(sumPeak, std::abs(left + right));
    differ += left != right;
  }
  EXPECT_NEAR(leftPeak, 8000, 40);
  EXPECT_NEAR(sumPeak, 8000, 40) << "both channels added keep the tone's amplitude";
  EXPECT_GT(differ, static_cast<int>(frames / 2)) << "the channels are not one copied";
}

}  // namespace
