// Icon files (.ico) made from images, for tests and fixtures: bitmap images of 32, 24, 8, 4 or
// 1 bits a pixel with their AND masks, and PNG images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/PictureEncoders.h"

namespace tool {

struct IconImage {
  Image image;        // at most 256x256
  int bits = 32;      // 1, 4, 8, 24 or 32 for a bitmap; 0 for a PNG stream
  bool withMask = true;  // a bitmap's AND mask: set where alpha is below 128
  bool alphaInColours = true;  // 32-bit: false stores alpha 0 everywhere, as older icons do
};

// The icon file, or an empty vector (and `error`) when an image does not fit its kind: a
// palette image with more colours than its bits allow, or a side outside 1-256.
std::vector<uint8_t> WriteIco(const std::vector<IconImage>& images, std::string* error);

}  // namespace tool
