// The QAD reader: the tag, the layer records and the cell sheet.
#include "resource/AnimationFile.h"

#include <algorithm>
#include <cstring>

#include "resource/ArchiveFile.h"
#include "resource/LittleEndian.h"
#include "resource/PictureLoader.h"

namespace {
// Turns a QAD entry into filled layer templates and a surface holding the cell sheet.
// LoadAnimation drives three steps over one file position: the tag, the layer records, then the
// picture, so each step must leave the position exactly where the next part begins. A step that
// fails ends the load, and AnimationReadReason can put its result into words.
constexpr size_t kLayerHeaderSize = 12;
constexpr size_t kFrameRecordSize = 8;
}  // namespace

const char* AnimationReadReason(AnimationReadResult result) {
  switch (result) {
    case AnimationReadResult::Ok: return "";
    case AnimationReadResult::BadTag: return "not an animation file (no \"QAD \" tag)";
    case AnimationReadResult::ShortLayers: return "the layer records end before their count";
    case AnimationReadResult::BadSheet: return "the cell sheet is not a tagged picture that loads";
  }
  return "";
}

bool CheckAnimationTag(CArchiveFile& file) {
  char tag[4];
  return file.Read(tag, 4) == 4 && std::memcmp(tag, "QAD ", 4) == 0;
}

// Templates are written as records are read, so a failure at a later record leaves the earlier
// ones already replaced. Slots from the record count up keep what they held before.
AnimationReadResult ReadAnimationLayers(CArchiveFile& file, AnimationTemplates& templates, int page,
                                        int* recordCount) {
  uint8_t head[6];
  if (file.Read(head, sizeof head) != sizeof head) {
    if (recordCount) *recordCount = 0;
    return AnimationReadResult::ShortLayers;
  }
  const int count = LoadU16(head + 4);
  if (recordCount) *recordCount = count;
  for (int k = 0; k < count; ++k) {
    uint8_t record[kLayerHeaderSize];
    if (file.Read(record, sizeof record) != sizeof record) return AnimationReadResult::ShortLayers;
    const int frames = record[2];
    const int64_t frameBytes = static_cast<int64_t>(frames) * kFrameRecordSize;
    // Checked before the record is stored, so the frame read and the seeks below stay inside the
    // entry.
    if (file.Remaining() < frameBytes) return AnimationReadResult::ShortLayers;
    if (k >= kAnimationLayerCount) {
      // The player has 16 layers: later records are only stepped over.
      file.Seek(frameBytes);
      continue;
    }
    // With 40 frames in a record, frameBytes is 320: 32 frames (256 bytes) are read and the other
    // 64 bytes skipped, which leaves the position at the next record.
    const int kept = std::min(frames, kAnimationFrameCount);
    uint8_t frameBlock[kAnimationFrameCount * kFrameRecordSize];
    file.Read(frameBlock, static_cast<size_t>(kept) * kFrameRecordSize);
    file.Seek(static_cast<int64_t>(frames - kept) * kFrameRecordSize);
    AnimationTemplate& t = templates[static_cast<size_t>(k)];
    t.valid = 1;
    t.saveBackground = record[1] != 0 ? 1 : 0;
    t.frameCount = static_cast<uint8_t>(kept);
    t.x = LoadU16(record + 4);
    t.y = LoadU16(record + 6);
    t.width = LoadU16(record + 8);
    t.height = LoadU16(record + 10);
    for (int f = 0; f < kept; ++f) {
      const uint8_t* p = frameBlock + static_cast<size_t>(f) * kFrameRecordSize;
      t.frames[static_cast<size_t>(f)] = AnimationFrame{LoadU16(p), LoadU16(p + 2), LoadU16(p + 4),
                                                        static_cast<uint8_t>(p[6] != 0 ? 1 : 0)};
    }
    t.sourcePage = static_cast<uint8_t>(page);
  }
  return AnimationReadResult::Ok;
}

std::unique_ptr<CSurface> CPictureLoader::LoadAnimation(CArchiveFile& file, AnimationTemplates& templates, int page,
                                                        AnimationReadResult* result, int* recordCount) {
  AnimationReadResult r = AnimationReadResult::BadTag;
  std::unique_ptr<CSurface> sheet;
  // Set here because a wrong tag ends the load before ReadAnimationLayers, which otherwise sets
  // the count.
  if (recordCount) *recordCount = 0;
  if (CheckAnimationTag(file)) {
    r = ReadAnimationLayers(file, templates, page, recordCount);
    if (r == AnimationReadResult::Ok) {
      // The picture starts right after the last record. The templates stay filled even when it
      // does not load.
      sheet = LoadTaggedPicture(file);
      if (!sheet) r = AnimationReadResult::BadSheet;
    }
  }
  if (result) *result = r;
  return sheet;
}
