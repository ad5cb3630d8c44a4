// A compiled scenario file made ready to run, and the scrambling kinds it may be stored in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Scrambling kinds of scenario files (stored big-endian at offset 4).
namespace scenario_kind {
constexpr uint16_t kComplement = 0x97D1;  // every byte inverted
constexpr uint16_t kRotate = 0x9597;      // every byte rotated right by 2
constexpr uint16_t kXor = 0x89CE;         // every byte XORed with the key byte at offset 6
constexpr uint16_t kDebug = 0x8DF7;       // a debug scenario, never run
}  // namespace scenario_kind

// The plain code at the start of a zeroed buffer and the label offsets into it.
struct ScenarioImage {
  enum class Result { Ok, TooShort, BadHeader, Debug, UnknownKind };
  uint16_t kind = 0;
  uint8_t key = 0;
  std::vector<uint8_t> buffer;   // file size + 4 bytes; the code first, zeros after it
  uint32_t codeSize = 0;         // bytes of code at the start of the buffer
  std::vector<uint32_t> labels;  // offsets from the start of the code

  // Descrambles a whole file into the image. A debug file is decoded and reported as Debug.
  static Result Decode(const uint8_t* file, size_t size, ScenarioImage& out);
};
