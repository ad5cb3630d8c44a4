// veltharn-tool movie: writes a generated AVI movie: a sky that darkens from frame to frame, a
// sun that crosses it and a bar that counts the frames along the bottom, with a sine tone.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/movie/MovieWriter.h"

namespace {

// Turns six checked arguments into a MovieSpec and hands it to WriteAvi, which gets the picture
// through the draw callback. The callback computes a frame from its index and the captured sizes
// alone, so frames share no state and could be drawn in any order.
bool ParseInt(const std::string& text, long lo, long hi, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // Text such as "12x" or "" fails and leaves *out untouched. An overflowing number is clamped by
  // strtol to an end of long, which the range test then refuses.
  if (end == text.c_str() || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// Stores 0xRRGGBB as the bytes blue, green, red, 0: 0xFFD040 becomes 40 D0 FF 00.
void Put(uint8_t* p, uint32_t rgb) {
  p[0] = static_cast<uint8_t>(rgb);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb >> 16);
  p[3] = 0;
}

int RunMovie(const std::vector<std::string>& args) {
  tool::movie::MovieSpec spec;
  int hz = 0;
  if (args.size() != 6 || !ParseInt(args[1], 16, 640, &spec.width) || !ParseInt(args[2], 16, 480, &spec.height) ||
      !ParseInt(args[3], 1, 60, &spec.fpsNum) || !ParseInt(args[4], 1, 3600, &spec.frames) ||
      !ParseInt(args[5], 20, 20000, &hz)) {
    std::fprintf(stderr, "usage: veltharn-tool movie <output.avi> <width 16-640> <height 16-480> <fps 1-60> "
                         "<frames> <tone hz>\n");
    return 2;
  }
  spec.videoCodec = "mpeg4";
  spec.toneHz = hz;
  const int w = spec.width, h = spec.height, frames = spec.frames;
  spec.draw = [w, h, frames](int index, uint8_t* pixels, int pitch) {
    // Multiplying before dividing keeps the steps even: with 4 frames, indexes 0 to 3 give 255,
    // 215, 175 and 135.
    const int shade = 255 - 160 * index / frames;
    const int sunX = w / 8 + (w * 3 / 4) * index / frames, sunY = h / 3, radius = h / 8;
    for (int y = 0; y < h; ++y) {
      uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < w; ++x) {
        uint32_t rgb;
        const int dx = x - sunX, dy = y - sunY;
        // The order of the tests is the order of depth: the bar covers the sun, which covers
        // meadow and sky. Using index + 1 fills the bar on the last frame: at width 320 with 4
        // frames it is 80, 160, 240, then 320 pixels long.
        if (y >= h - h / 10) rgb = x < w * (index + 1) / frames ? 0xFFFFFF : 0x202020;  // the counting bar
        else if (dx * dx + dy * dy <= radius * radius) rgb = 0xFFD040;                   // the sun
        else if (y > h * 2 / 3) rgb = 0x305020;                                           // the meadow
        else rgb = static_cast<uint32_t>(shade / 3) << 16 | static_cast<uint32_t>(shade / 2) << 8 |
                   static_cast<uint32_t>(shade);
        Put(row + 4 * x, rgb);
      }
    }
  };
  std::string error;
  if (!tool::movie::WriteAvi(args[0], spec, &error)) {
    std::fprintf(stderr, "veltharn-tool movie: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

const tool::CommandRegistrar kMovie({"movie", "<output.avi> <width> <height> <fps> <frames> <tone hz>: a generated movie",
                                     RunMovie});

}  // namespace
