// veltharn-tool tone: writes a generated sine tone as PCM WAVE, ADPCM WAVE, FLAC or Ogg Vorbis.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {

// Turns command-line values into a generated tone and writes it in the chosen sound format.
// RunTone has ParseNumber check each number against its range, builds the samples once with
// MakeTone and passes them to the encoder picked by kind. Wrong arguments, numbers or kinds give
// exit code 2 before anything is written; a failed encoding or write gives 1.
bool ParseNumber(const std::string& text, double lo, double hi, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The text must be a number to its very end, so an empty string and "440Hz" are both refused.
  // The limits themselves are allowed.
  if (end == text.c_str() || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int RunTone(const std::vector<std::string>& args) {
  if (args.size() < 6 || args.size() > 7) {
    std::fprintf(stderr, "usage: veltharn-tool tone <output> <pcm8|pcm16|ima|ms|flac|ogg> <rate> <channels> <ms> <hz> [amplitude]\n");
    return 2;
  }
  const std::string& kind = args[1];
  double rate = 0, channels = 0, ms = 0, hz = 0, amplitude = 8000;
  // The size test comes before args[6] is read, as that element exists only with seven arguments;
  // otherwise amplitude keeps its 8000.
  if (!ParseNumber(args[2], 8000, 96000, &rate) || !ParseNumber(args[3], 1, 2, &channels) ||
      !ParseNumber(args[4], 1, 600000, &ms) || !ParseNumber(args[5], 1, 20000, &hz) ||
      (args.size() == 7 && !ParseNumber(args[6], 0, 32767, &amplitude))) {
    std::fprintf(stderr, "veltharn-tool tone: bad number\n");
    return 2;
  }
  // A part of a frame is cut off: 44100 Hz for 500 ms gives 22050 frames, and the smallest input,
  // 8000 Hz for 1 ms, still gives 8.
  const auto frames = static_cast<size_t>(rate * ms / 1000.0);
  const tool::sound::Pcm pcm = tool::sound::MakeTone(static_cast<uint32_t>(rate), static_cast<uint16_t>(channels),
                                                     frames, hz, amplitude);
  std::vector<uint8_t> bytes;
  if (kind == "pcm8") bytes = tool::sound::WritePcmWave(pcm, 8);
  else if (kind == "pcm16") bytes = tool::sound::WritePcmWave(pcm, 16);
  else if (kind == "ima") bytes = tool::sound::WriteAdpcmWave(pcm, tool::sound::Adpcm::Ima);
  else if (kind == "ms") bytes = tool::sound::WriteAdpcmWave(pcm, tool::sound::Adpcm::Ms);
  else if (kind == "flac") bytes = tool::sound::WriteFlac(pcm);
  else if (kind == "ogg") bytes = tool::sound::WriteOggVorbis(pcm);
  else {
    std::fprintf(stderr, "veltharn-tool tone: unknown kind '%s'\n", kind.c_str());
    return 2;
  }
  // An empty result counts as an encoding failure, and the output file is then left untouched.
  if (bytes.empty() || !tool::WriteFile(args[0], bytes)) {
    std::fprintf(stderr, "veltharn-tool tone: cannot write %s\n", args[0].c_str());
    return 1;
  }
  return 0;
}

const tool::CommandRegistrar kTone({"tone", "<output> <pcm8|pcm16|ima|ms|flac|ogg> <rate> <channels> <ms> <hz> [amplitude]: a generated tone",
                                    RunTone});

}  // namespace
