// The screenshot request: what a scenario command asks the screenshot dialog to picture and
// how it names the files.
#pragma once
#include <cstdint>

struct ScreenShotRequest {
  // The message a screenshot command posts to the window for its request.
  static constexpr uint32_t kMessage = 0x592;
  int32_t page = 0;        // the stage page to picture (taken modulo 128)
  char prefix[260] = {};   // file name prefix, NUL-terminated
  uint32_t digits = 0;     // digits of the file number
  uint8_t hex = 0;         // 1: the number in lower-case hexadecimal; 0: decimal
  char logoName[260] = {};  // picture name of the logo ("": none)
  char maskName[260] = {};  // picture name of the logo's blend mask ("": none)
};
