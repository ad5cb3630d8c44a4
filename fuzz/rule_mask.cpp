// Fuzzes the reader of rule-image masks (8-bit BMP files) on bytes that are the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> mask;
  if (CStage::ReadRuleMask(data, size, mask) && mask.size() != 640u * 480u) __builtin_trap();
  return 0;
}
