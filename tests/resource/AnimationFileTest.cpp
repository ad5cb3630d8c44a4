// The QAD reader: templates and sheet from files the tool writes, surplus layers and frames,
// and damaged files; the tool's writer checked against hand-made bytes.
#include <gtest/gtest.h>

#include <vector>

#include "resource/AnimationFile.h"
#include "resource/ArchiveFile.h"
#include "resource/PictureLoader.h"
#include "tools/lib/AnimationWriter.h"
#include "tools/lib/PictureEncoders.h"

namespace {

// A w x h "FULL" cell sheet: black (transparent) left column, the rest of one colour.
std::vector<uint8_t> Sheet(int w = 8, int h = 4) {
  tool::Image im;
  im.width = w;
  im.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Alpha is 255 throughout, so the transparency of column 0 can come from its black colour
      // alone; the other columns are (200, 200, 0).
      const uint8_t v = x == 0 ? 0 : 200;
      im.rgba.insert(im.rgba.end(), {v, v, 0, 255});
    }
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(tool::EncodeFull(im, &file, &error)) << error;
  return file;
}

// y is x + 1 and the frame fields grow by different factors, so swapped fields show: frame 2 gets
// cell (2, 4), duration 30 and random false. Odd frames have random true.
tool::QadLayer Layer(int x, int frames, int saveBackground = 0) {
  tool::QadLayer l;
  l.x = x;
  l.y = x + 1;
  l.width = 4;
  l.height = 2;
  l.saveBackground = saveBackground;
  for (int f = 0; f < frames; ++f) l.frames.push_back({f, 2 * f, 10 * (f + 1), f % 2 == 1});
  return l;
}

std::vector<uint8_t> Write(const tool::QadFile& q) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tool::WriteQad(q, &bytes, &error)) << error;
  return bytes;
}

// The record count starts at -1, so a count the reader never wrote differs from that of a file
// with no layers.
struct Read {
  std::unique_ptr<CSurface> sheet;
  AnimationTemplates templates{};
  AnimationReadResult result = AnimationReadResult::Ok;
  int records = -1;
};

Read ReadBytes(const std::vector<uint8_t>& bytes, int page = 9, const AnimationTemplates& before = {}) {
  Read r;
  // The reader writes into templates the caller already holds, so a marked set passed in shows
  // which entries it replaced.
  r.templates = before;
  auto file = CArchiveFile::FromMemory(bytes.data(), bytes.size());
  r.sheet = CPictureLoader().LoadAnimation(*file, r.templates, page, &r.result, &r.records);
  return r;
}

TEST(AnimationFileTest, WriterMatchesHandMadeBytes) {
  tool::QadFile q;
  tool::QadLayer l;
  l.kind = 3;
  l.saveBackground = 7;
  l.x = 0x0102;
  l.y = 0x0304;
  l.width = 5;
  l.height = 6;
  l.frames = {{0x0A0B, 12, 0x0190, true}};
  q.layers = {l};
  q.sheet = {0xEE, 0xFF};
  // Coordinates, sizes and counts are 16 bits with the low byte first: 0x0102 becomes 2, 1. The
  // kind and background fields take one byte each. A layer record is 12 bytes and a frame record
  // 8, after a header of 10; the offsets in the damaged-file test rest on these sizes.
  const std::vector<uint8_t> expected = {'Q', 'A', 'D', ' ', 0, 0, 0, 0, 1, 0,           // tag, unused, N = 1
                                         3, 7, 1, 0, 2, 1, 4, 3, 5, 0, 6, 0,           // layer record
                                         0x0B, 0x0A, 12, 0, 0x90, 0x01, 1, 0,          // frame record
                                         0xEE, 0xFF};                                   // the sheet as given
  EXPECT_EQ(Write(q), expected);
}

TEST(AnimationFileTest, LayersFramesAndSheet) {
  tool::QadFile q;
  // The middle layer has no frames, so its record is followed straight by the next one; a reader
  // expecting at least one frame would misread the third layer.
  q.layers = {Layer(10, 3, 7), Layer(20, 0), Layer(30, 2, 1)};
  q.sheet = Sheet();
  Read r = ReadBytes(Write(q));
  ASSERT_EQ(r.result, AnimationReadResult::Ok);
  ASSERT_NE(r.sheet, nullptr);
  EXPECT_EQ(r.sheet->bitDepth, 32);
  EXPECT_EQ(r.sheet->Width(), 8);
  EXPECT_EQ(r.sheet->Height(), 4);
  EXPECT_TRUE(r.sheet->HasMask());
  EXPECT_TRUE(r.sheet->MaskBit(0, 0)) << "black is transparent on a sheet";
  EXPECT_FALSE(r.sheet->MaskBit(1, 0));
  EXPECT_EQ(r.records, 3);
  const AnimationTemplate& a = r.templates[0];
  EXPECT_EQ(a.valid, 1);
  EXPECT_EQ(a.saveBackground, 1) << "byte 7 sets the flag to 1";
  EXPECT_EQ(a.frameCount, 3);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, 11);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.height, 2);
  EXPECT_EQ(a.sourcePage, 9);
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(a.frames[f].cellX, f);
    EXPECT_EQ(a.frames[f].cellY, 2 * f);
    EXPECT_EQ(a.frames[f].duration, 10 * (f + 1));
    EXPECT_EQ(a.frames[f].random, f % 2);
  }
  EXPECT_EQ(r.templates[1].valid, 1) << "a layer without frames is still valid";
  EXPECT_EQ(r.templates[1].frameCount, 0);
  EXPECT_EQ(r.templates[1].saveBackground, 0);
  EXPECT_EQ(r.templates[2].x, 30);
  EXPECT_EQ(r.templates[3].valid, 0) << "templates beyond the records keep their reset state";

  // ReadBytes starts from fresh templates here, so the valid flags of the first read do not carry
  // over.
  q.layers.clear();
  r = ReadBytes(Write(q));
  EXPECT_NE(r.sheet, nullptr) << "no layers: the sheet still comes back";
  for (const AnimationTemplate& t : r.templates) EXPECT_EQ(t.valid, 0);
}

TEST(AnimationFileTest, SurplusLayersAndFramesAreReadPastAndDropped) {
  tool::QadFile q;
  // There are two layers more than the 16 templates, and layer 2 has 8 frames more than the 32 a
  // template holds. The reader must still step over the surplus, 8 * 8 = 64 bytes there, since the
  // file gives no offset to the next record or to the sheet.
  for (int k = 0; k < 18; ++k) q.layers.push_back(Layer(k, k == 2 ? 40 : 1));
  q.layers[17].frames.assign(255, {7, 7, 7, false});  // a dropped record of the largest size
  q.sheet = Sheet(16, 8);
  const Read r = ReadBytes(Write(q));
  ASSERT_EQ(r.result, AnimationReadResult::Ok) << AnimationReadReason(r.result);
  ASSERT_NE(r.sheet, nullptr) << "every record was consumed: the sheet is found after them";
  EXPECT_EQ(r.sheet->Width(), 16);
  EXPECT_EQ(r.records, 18);
  EXPECT_EQ(r.templates[2].frameCount, 32) << "40 frames in the file, 32 kept";
  EXPECT_EQ(r.templates[2].frames[31].cellX, 31);
  EXPECT_EQ(r.templates[15].x, 15) << "the 16th record is the last template";
  EXPECT_EQ(r.templates[3].frameCount, 1) << "the record after the long one is read from the right place";
  EXPECT_EQ(r.templates[3].x, 3);
}

TEST(AnimationFileTest, DamagedFilesAreRefused) {
  tool::QadFile q;
  q.layers = {Layer(1, 2), Layer(2, 3)};
  q.sheet = Sheet();
  const std::vector<uint8_t> good = Write(q);
  // After the header come one layer with 2 frames of 8 bytes and one with 3: 10 + 28 + 36 = 74,
  // the offset of the sheet's first byte.
  const size_t layersEnd = 10 + (12 + 16) + (12 + 24);
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  std::vector<uint8_t> badTag = good;
  badTag[3] = 'X';
  std::vector<uint8_t> badSheet = good;
  badSheet[layersEnd] ^= 0xFF;  // the sheet's inverted tag no longer names a kind
  // The cut at 10 + 12 + 9 = 31 ends one byte into the first record's second frame; although one
  // frame is whole, the template is not written. A bad sheet is found after both layers have been
  // stored, hence 2.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    AnimationReadResult result;
    int filled;  // templates written: the records read whole
  } cases[] = {
      {"empty", {}, AnimationReadResult::BadTag, 0},
      {"wrong tag", badTag, AnimationReadResult::BadTag, 0},
      {"no layer count", cut(9), AnimationReadResult::ShortLayers, 0},
      {"cut in the first record", cut(15), AnimationReadResult::ShortLayers, 0},
      {"cut in the first record's frames", cut(10 + 12 + 9), AnimationReadResult::ShortLayers, 0},
      {"cut in the second record's frames", cut(layersEnd - 1), AnimationReadResult::ShortLayers, 1},
      {"no sheet", cut(layersEnd), AnimationReadResult::BadSheet, 2},
      {"sheet cut in its header", cut(layersEnd + 6), AnimationReadResult::BadSheet, 2},
      {"sheet of an unknown kind", badSheet, AnimationReadResult::BadSheet, 2},
  };
  AnimationTemplates marked{};
  marked[0].x = 777;  // shows whether a template was written
  for (const Case& c : cases) {
    const Read r = ReadBytes(c.bytes, 9, marked);
    EXPECT_EQ(r.sheet, nullptr) << c.what;
    EXPECT_EQ(r.result, c.result) << c.what;
    EXPECT_STRNE(AnimationReadReason(r.result), "") << c.what;
    // A failed read leaves the templates it has already filled and does not undo them, so a caller
    // must go by the result, not by the array. A filled first entry has x 1 from Layer(1, 2); an
    // untouched one keeps 777.
    EXPECT_EQ(r.templates[0].x, c.filled >= 1 ? 1 : 777) << c.what;
    EXPECT_EQ(r.templates[1].valid, c.filled >= 2 ? 1 : 0) << c.what << ": a record cut short is not used";
  }
}

}  // namespace
