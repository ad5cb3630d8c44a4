// QAD animation files: up to 16 layer templates (a rectangle and its frames each) followed by a
// tagged picture, the cell sheet the frames are cut from.
#pragma once
#include <array>
#include <cstdint>

class CArchiveFile;

constexpr int kAnimationLayerCount = 16;  // templates and live layers
constexpr int kAnimationFrameCount = 32;  // frames a layer holds

// One frame: its picture's top-left on the cell sheet and how long it is shown.
struct AnimationFrame {
  uint16_t cellX = 0;
  uint16_t cellY = 0;
  uint16_t duration = 0;  // milliseconds
  uint8_t random = 0;     // 1: each showing lasts 1 .. duration ms, drawn at random
};

// One layer template as the file gives it.
struct AnimationTemplate {
  uint8_t valid = 0;
  uint8_t saveBackground = 0;  // 1: the layer restores what lies under it before each frame
  uint8_t frameCount = 0;      // at most kAnimationFrameCount
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<AnimationFrame, kAnimationFrameCount> frames{};
  uint8_t sourcePage = 0;  // the page that holds the cell sheet
};

using AnimationTemplates = std::array<AnimationTemplate, kAnimationLayerCount>;

enum class AnimationReadResult {
  Ok,
  BadTag,       // the entry does not start with "QAD "
  ShortLayers,  // the layer records end before the count in the header says
  BadSheet,     // the cell sheet is not a tagged picture that loads
};

// Why a file was refused, in words ("" for Ok).
const char* AnimationReadReason(AnimationReadResult result);

// True when the next 4 bytes are "QAD ".
bool CheckAnimationTag(CArchiveFile& file);
// Reads the layer count and the layer records after the tag into the templates, with `page`
// as every template's source page. Records beyond the 16th and frames beyond the 32nd of a
// record are read past and dropped. A record cut short is not used. `recordCount`, when
// given, receives the count the header names.
AnimationReadResult ReadAnimationLayers(CArchiveFile& file, AnimationTemplates& templates, int page,
                                        int* recordCount = nullptr);
