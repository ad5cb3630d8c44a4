// Makes QAD animation files: layer records with their frames and a tagged picture as the cell
// sheet, from values in code or from a readable description. Written apart from the engine's
// reader so that the two cannot share a mistake.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct QadFrame {
  int cellX = 0;
  int cellY = 0;
  int duration = 0;  // milliseconds
  bool random = false;
};

struct QadLayer {
  int kind = 0;  // the record's first byte
  int saveBackground = 0;  // stored as given: any non-zero byte asks for the saved background
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<QadFrame> frames;  // at most 255
};

struct QadFile {
  std::vector<QadLayer> layers;  // at most 65535
  std::vector<uint8_t> sheet;    // a whole tagged picture file
};

// The file's bytes; false when a count or a value does not fit its field.
bool WriteQad(const QadFile& qad, std::vector<uint8_t>* out, std::string* error);

// A description, one item a line ('#' starts a comment):
//   sheet FILE [full|256g]   the cell sheet: a PNG, or a drawing source (its own kind line,
//                            which must be full or 256g); a relative name is taken from
//                            `folder`
//   layer X Y WIDTH HEIGHT [save]
//   frame CELLX CELLY MS [random]   a frame of the layer above
bool ReadQadDescription(const std::string& text, const std::string& folder, QadFile* out, std::string* error);

}  // namespace tool
