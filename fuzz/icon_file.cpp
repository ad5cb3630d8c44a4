// Fuzzes the reader of icon files (the setup file's ICON) on bytes that are the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/IconFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pixels;
  if (plat::DecodeIconFile(data, size, &pixels) && pixels.size() != plat::kIconSize * plat::kIconSize * 4u)
    __builtin_trap();
  return 0;
}
