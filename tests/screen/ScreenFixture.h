// The real program started on the test back end with a game folder that tests fill with
// pictures (drawn in code) and sounds for the screens and the message windows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace screentest {

// A w x h picture of one colour (alpha 255) with optional cells.
inline tool::Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  tool::Image image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = r;
    image.rgba[i + 1] = g;
    image.rgba[i + 2] = b;
    image.rgba[i + 3] = 255;
  }
  return image;
}

inline void FillRect(tool::Image& image, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t a = 255) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      uint8_t* p = image.At(i, j);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = a;
    }
}

// Files of the game folder: a picture (wrapped PNG with its cells) in the picture archive
// folder, an 8-bit mask picture (each pixel's red value is its item), a short PCM tone in the
// effect (or voice) archive folder.
inline void WritePicture(AppHarness& h, const std::string& name, const tool::Image& image,
                         const std::vector<tool::Cell>& cells = {}) {
  const std::vector<uint8_t> file = tool::WrapPng(tool::WritePng(image), tool::kDefaultWrapKey, cells);
  h.folder.Write("QGD/" + name, std::string(file.begin(), file.end()));
}
inline void WriteMask(AppHarness& h, const std::string& name, const tool::Image& image) {
  const std::vector<uint8_t> file = tool::EncodeMask(image);
  h.folder.Write("QGD/" + name, std::string(file.begin(), file.end()));
}
inline void WriteSound(AppHarness& h, const std::string& name, bool voice = false) {
  const auto wave = tool::sound::WritePcmWave(tool::sound::MakeTone(22050, 1, 2205, 440, 0.3), 16);
  h.folder.Write(std::string(voice ? "VOICE/" : "SE/") + name, std::string(wave.begin(), wave.end()));
}
inline bool StartHarness(AppHarness& h) {
  for (const char* archive : {"SE", "VOICE"})
    if (!h.folder.Exists(archive)) h.folder.MakeFolder(archive);
  return h.Start();
}
inline std::vector<std::string> BoxTexts(const AppHarness& h) {
  std::vector<std::string> out;
  for (const auto& c : h.platform.messageBox.calls) out.push_back(c.text);
  return out;
}

class ScreenFixture : public ::testing::Test {
 protected:
  void Picture(const std::string& name, const tool::Image& image, const std::vector<tool::Cell>& cells = {}) {
    WritePicture(h, name, image, cells);
  }
  void Mask(const std::string& name, const tool::Image& image) { WriteMask(h, name, image); }
  void Sound(const std::string& name, bool voice = false) { WriteSound(h, name, voice); }
  void Start() { ASSERT_TRUE(StartHarness(h)); }
  std::vector<std::string> Boxes() const { return BoxTexts(h); }

  AppHarness h;
};

}  // namespace screentest
