// Descrambling a compiled scenario file into its code and label table.
#include "scenario/ScenarioImage.h"

#include <algorithm>
#include <cstring>

#include "resource/LittleEndian.h"

ScenarioImage::Result ScenarioImage::Decode(const uint8_t* file, size_t size, ScenarioImage& out) {
  if (!file || size < 10) return Result::TooShort;
  const uint16_t kind = static_cast<uint16_t>(file[4] << 8 | file[5]);
  const uint8_t key = file[6];
  if (kind != scenario_kind::kComplement && kind != scenario_kind::kRotate && kind != scenario_kind::kXor &&
      kind != scenario_kind::kDebug)
    return Result::UnknownKind;
  // The label table must lie inside the file; a code start below the header or past the end
  // would make the table run outside it.
  const uint32_t codeStart = LoadU32(file);
  if (codeStart < 8 || codeStart > size) return Result::BadHeader;
  // Offsets into the code are 32-bit.
  if (size > 0x7FFFFFF0u) return Result::BadHeader;
  const uint32_t labelCount = (codeStart - 8) / 4;
  const size_t codeOffset = 8 + 4 * static_cast<size_t>(labelCount);

  ScenarioImage image;
  image.kind = kind;
  image.key = key;
  image.buffer.assign(size + 4, 0);
  std::copy(file, file + size, image.buffer.begin());
  uint8_t* b = image.buffer.data();
  switch (kind) {
    case scenario_kind::kComplement:
      for (size_t i = 8; i < size; ++i) b[i] = static_cast<uint8_t>(~b[i]);
      break;
    case scenario_kind::kRotate:
      for (size_t i = 8; i < size; ++i) b[i] = static_cast<uint8_t>(b[i] << 6 | b[i] >> 2);
      break;
    case scenario_kind::kXor:
      for (size_t i = 8; i < size; ++i) b[i] ^= key;
      break;
    default:
      break;
  }
  image.labels.resize(labelCount);
  for (uint32_t i = 0; i < labelCount; ++i) image.labels[i] = LoadU32(b + 8 + 4 * static_cast<size_t>(i));
  // The code moves to the start of the buffer; everything behind it is zero, so running off
  // the end of the code meets opcode 0.
  image.codeSize = static_cast<uint32_t>(size - codeOffset);
  std::memmove(b, b + codeOffset, image.codeSize);
  std::fill(image.buffer.begin() + image.codeSize, image.buffer.end(), 0);
  out = std::move(image);
  return kind == scenario_kind::kDebug ? Result::Debug : Result::Ok;
}
