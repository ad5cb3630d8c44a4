// Makers of generated movies for tests, benchmarks and the demo: AVI files encoded by FFmpeg's
// own encoders from pictures drawn by the caller and a sine tone.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tool::movie {

struct MovieSpec {
  int width = 64;
  int height = 48;
  int fpsNum = 10;  // frames a second: fpsNum / fpsDen
  int fpsDen = 1;
  int frames = 10;
  // The picture codec, by FFmpeg's encoder name: "rawvideo" and "ffv1" are lossless, "mpeg4"
  // is what movies of the time mostly hold. Empty: no picture stream.
  std::string videoCodec = "rawvideo";
  // The sound: 16-bit PCM at `sampleRate` (0: no sound stream), a sine of `toneHz` at
  // `amplitude`, as long as the pictures; the right channel of a stereo tone is the left one
  // negated.
  int sampleRate = 22050;
  int channels = 1;
  double toneHz = 440;
  double amplitude = 8000;
  // Draws frame `index` into 32-bit B, G, R, x pixels (rows of `pitch` bytes). Unset: each
  // frame is one colour of its own (FrameColour).
  std::function<void(int index, uint8_t* pixels, int pitch)> draw;
};

// The colour (0xRRGGBB) of the plain frames: every frame differs from the one before.
uint32_t FrameColour(int index);

// Writes the movie as an AVI file; false (and a message in `error`) when it cannot.
bool WriteAvi(const std::string& path, const MovieSpec& spec, std::string* error = nullptr);

}  // namespace tool::movie
