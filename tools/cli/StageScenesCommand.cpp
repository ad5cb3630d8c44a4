// veltharn-tool stage-scenes: the demo's scene pictures for the stage (a title card and one
// picture per transition effect with the effect's name drawn in) and its rule image.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stage/TransitionEffect.h"
#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/ByteWriter.h"
#include "tools/lib/Drawing.h"
#include "tools/lib/PictureEncoders.h"

namespace {

// Draws the demo's pictures pixel by pixel into 640 x 480 RGBA images and writes them out. Run
// makes the title card, one ScenePicture for each entry of the effect table and three NamedCards
// for the picture folder, then the rule image for the data folder. Put is the clipped write
// beneath the fills and patterns, and it makes each pixel it touches opaque. The first failure
// stops everything after it, and files already written stay where they are.
void Put(tool::Image& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  uint8_t* p = img.At(x, y);
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = 255;
}

// x1 and y1 are exclusive. A rectangle may hang over the edge, as Put drops what lies outside.
void FillRect(tool::Image& img, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(img, x, y, r, g, b);
}

// Counts 6 * scale pixels a character and takes off the gap after the last one. "BLEND" at scale 6
// is 5 * 36 - 6 = 174 wide, so DrawCentred starts it at x = 233.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

void DrawCentred(tool::Image& img, const std::string& text, int y, int scale, uint8_t r, uint8_t g, uint8_t b) {
  tool::DrawText(img, (img.width - TextWidth(text, scale)) / 2, y, scale, r, g, b, text);
}

tool::Image NewImage() {
  tool::Image img;
  img.width = 640;
  img.height = 480;
  img.rgba.assign(640 * 480 * 4, 255);
  return img;
}

// Scene n: a diagonal two-colour band pattern in its own hue, with the effect named on a banner.
tool::Image ScenePicture(int effect) {
  tool::Image img = NewImage();
  static const uint8_t hues[6][3] = {{200, 70, 60}, {60, 150, 200}, {80, 170, 90}, {210, 170, 60}, {150, 90, 190}, {60, 170, 170}};
  const uint8_t* a = hues[effect % 6];
  // Three rows further in a table of six is always a different hue: effect 7 pairs rows 1 and 4.
  const uint8_t* b = hues[(effect + 3) % 6];
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // x + y is constant along a diagonal, so the bands slant; sums 0-39 take the first hue and
      // 40-79 the second.
      const bool band = ((x + y) / 40) % 2 == 0;
      const uint8_t* c = band ? a : b;
      // Runs from 60 in the top row to 199 in the bottom one. Staying below the divisor 200 keeps
      // each channel at or under its hue value, so the casts to a byte lose nothing.
      const int shade = 60 + (y * 140) / 480;
      Put(img, x, y, static_cast<uint8_t>(c[0] * shade / 200), static_cast<uint8_t>(c[1] * shade / 200),
          static_cast<uint8_t>(c[2] * shade / 200));
    }
  FillRect(img, 0, 170, 640, 310, 20, 20, 30);
  char number[32];
  std::snprintf(number, sizeof number, "EFFECT %d", effect);
  DrawCentred(img, number, 185, 6, 255, 255, 255);
  const std::string name = kTransitionEffects[effect].name;
  // At scale 4 a name of 24 characters takes 572 of the 640 pixels. Longer ones drop to scale 3,
  // where up to 35 characters (627 pixels) still fit.
  DrawCentred(img, name, 255, name.size() > 24 ? 3 : 4, 250, 220, 120);
  return img;
}

tool::Image TitleCard() {
  tool::Image img = NewImage();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) Put(img, x, y, static_cast<uint8_t>(20 + y / 12), 20, static_cast<uint8_t>(60 + y / 4));
  DrawCentred(img, "VELTHARN", 150, 10, 255, 240, 200);
  DrawCentred(img, "THE STAGE", 260, 6, 200, 220, 255);
  // The number in this text is fixed, while Run takes its count from kTransitionEffectCount; a
  // change to the effect table means changing it here too.
  DrawCentred(img, "28 TRANSITIONS, A RULE IMAGE AND A FADE", 360, 2, 220, 220, 220);
  return img;
}

tool::Image NamedCard(const std::string& line1, const std::string& line2, uint8_t r, uint8_t g, uint8_t b) {
  tool::Image img = NewImage();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Dividing the squared distance by 1600 puts the ring edges at 40 times the square root of
      // 1, 2, 3 and so on, about 40, 57 and 69 pixels, so the rings grow thinner outwards.
      const bool ring = ((x - 320) * (x - 320) + (y - 240) * (y - 240)) / 1600 % 2 == 0;
      Put(img, x, y, ring ? r : static_cast<uint8_t>(r / 2), ring ? g : static_cast<uint8_t>(g / 2), ring ? b : static_cast<uint8_t>(b / 2));
    }
  FillRect(img, 0, 170, 640, 310, 20, 20, 30);
  DrawCentred(img, line1, 185, 6, 255, 255, 255);
  DrawCentred(img, line2, 255, 4, 250, 220, 120);
  return img;
}

// An 8-bit BMP rule image: a spiral sweep around the centre, values 1-255.
std::vector<uint8_t> RuleImage() {
  const int w = 320, h = 240;
  // 1078 is the 14-byte file header, the 40-byte info header and 256 palette entries of 4 bytes.
  // The pixels are appended behind it, and fields not set below stay zero.
  std::vector<uint8_t> b(1078, 0);
  b[0] = 'B';
  b[1] = 'M';
  tool::PutU32(b, 2, 1078 + w * h);
  tool::PutU32(b, 10, 1078);
  tool::PutU32(b, 14, 40);
  tool::PutU32(b, 18, w);
  tool::PutU32(b, 22, h);
  b[26] = 1;
  b[28] = 8;
  tool::PutU32(b, 34, w * h);
  tool::PutU32(b, 46, 256);
  // Palette entry i is the grey of level i, so a pixel's index is also its brightness.
  for (int i = 0; i < 256; ++i) b[54 + i * 4] = b[55 + i * 4] = b[56 + i * 4] = static_cast<uint8_t>(i);
  // A BMP with positive height stores its bottom row first, hence the countdown. Rows must fill
  // whole groups of 4 bytes; a width of 320 does so without padding, but another width might not.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const double dx = x - w / 2.0, dy = y - h / 2.0;
      const double angle = std::atan2(dy, dx) / (2 * 3.14159265358979) + 0.5;  // 0..1
      // The corner furthest from the centre is 200 pixels away, so the radius adds at most one
      // full turn.
      const double radius = std::sqrt(dx * dx + dy * dy) / 200.0;
      // Adding radius to angle bends the sweep into a spiral, and fmod brings the sum back below
      // 1. At the centre the angle is 0.5 and the radius 0, which gives the value 128.
      const double v = std::fmod(angle + radius, 1.0);
      b.push_back(static_cast<uint8_t>(1 + v * 254));
    }
  return b;
}

bool WritePicture(const std::string& path, const tool::Image& img) {
  std::vector<uint8_t> file;
  std::string error;
  if (!tool::EncodeFull(img, &file, &error)) {
    std::fprintf(stderr, "stage-scenes: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return tool::WriteFile(path, file);
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: veltharn-tool stage-scenes PICTURE-FOLDER DATA-FOLDER\n");
    return 2;
  }
  // Both folders must exist already, since WriteFile opens the file but creates no directories.
  const std::string pictures = args[0] + "/", data = args[1] + "/";
  bool ok = WritePicture(pictures + "CARD.QGP", TitleCard());
  // Testing ok in the condition ends the loop at the first picture that fails. The && chains below
  // then skip the remaining files as well.
  for (int e = 0; e < kTransitionEffectCount && ok; ++e) {
    char name[16];
    std::snprintf(name, sizeof name, "FX%02d.QGP", e);
    ok = WritePicture(pictures + name, ScenePicture(e));
  }
  ok = ok && WritePicture(pictures + "RULESCN.QGP", NamedCard("RULE IMAGE", "SPIRAL SWEEP", 90, 120, 200));
  ok = ok && WritePicture(pictures + "BLENDSCN.QGP", NamedCard("BLEND", "HALF AND HALF", 200, 120, 90));
  ok = ok && WritePicture(pictures + "FADESCN.QGP", NamedCard("COLOUR FADE", "THROUGH WHITE", 120, 200, 120));
  ok = ok && tool::WriteFile(data + "RULE.BMP", RuleImage());
  if (!ok) {
    std::fprintf(stderr, "stage-scenes: cannot write the scenes\n");
    return 1;
  }
  return 0;
}

const tool::CommandRegistrar kRegistrar({"stage-scenes", "PICTURE-FOLDER DATA-FOLDER: the demo's stage scenes and rule image", Run});

}  // namespace
