// Small valid files of every kind, made by the encoders, as starting points for fuzzing, and
// the game folder of the stage's fuzz target.
#include "tools/lib/ResourceSeeds.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/lib/AnimationWriter.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/CursorWriter.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/scenario/ScenarioAssembler.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace tool {
namespace {

// Draws small test images, passes them and a few tones, scripts and cursors through the encoders,
// and writes the results as files, either under a game folder's fixed names or as the seeds of one
// named target. In both public functions Sample makes the pixels, an encoder fills the reused
// `file` buffer or returns bytes, and Save puts them on disk. A Save of `file` must follow its own
// encoder's success, as the buffer is handed on from picture to picture.
Image Sample(int w, int h, bool alphaHoles) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = im.At(x, y);
      // Values wrap at 256: column 21 gives 7 * 40 = 280, stored as 24. Each 3 x 2 block shares
      // red and green, and blue alone varies inside it.
      p[0] = static_cast<uint8_t>((x / 3) * 40);
      p[1] = static_cast<uint8_t>((y / 2) * 60);
      p[2] = static_cast<uint8_t>(((x + y) % 4) * 50);
      p[3] = alphaHoles && (x + y) % 5 == 0 ? 0 : 255;
    }
  return im;
}

// Writes dir/name, making the folders of `name` first.
bool Save(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = std::filesystem::path(dir) / name;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return WriteFile(path.string(), bytes);
}

// An 8-bit rule image (BMP) of w x h bytes whose value rises along each row; `storedHeight`
// goes into the header.
std::vector<uint8_t> RuleImage(int32_t w, int32_t h, int32_t storedHeight) {
  // 1078 is 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes; what is
  // not set below stays zero.
  std::vector<uint8_t> b(1078, 0);
  b[0] = 'B';
  b[1] = 'M';
  b[14] = 40;
  for (int i = 0; i < 4; ++i) {
    b[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i));
    b[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(storedHeight) >> (8 * i));
  }
  // Rows get no padding, which fits BMP for widths that are multiples of 4, like the 32 and 8 used
  // here. At width 32, column 1 gets 255 / 31 = 8 and column 31 gets 255. The max keeps width 1
  // from dividing by zero.
  for (int32_t i = 0; i < w * h; ++i) b.push_back(static_cast<uint8_t>(i % w * 255 / std::max(w - 1, 1)));
  return b;
}

// An archive of `entries` whose entry `stretched` claims `claimed` bytes in the directory.
std::vector<uint8_t> StretchedArchive(std::vector<PackEntry> entries, size_t stretched, uint32_t claimed) {
  std::vector<uint8_t> a = PackArchive(std::move(entries), ArchiveKind::Vh2);
  // Directory records are 20 bytes each after the first 32, with the size at byte 16 of a record:
  // entry 1 is patched at bytes 68 to 71, low byte first.
  for (int i = 0; i < 4; ++i) a[32 + 20 * stretched + 16 + i] = static_cast<uint8_t>(claimed >> (8 * i));
  return a;
}

// A 2-byte little-endian length and the bytes, as the archive-set target cuts its volumes.
void AppendVolume(std::vector<uint8_t>& out, const std::vector<uint8_t>& volume) {
  // Only the low 16 bits of the size are kept, so a volume must stay below 65536 bytes. An empty
  // one becomes two zero bytes.
  out.push_back(static_cast<uint8_t>(volume.size()));
  out.push_back(static_cast<uint8_t>(volume.size() >> 8));
  out.insert(out.end(), volume.begin(), volume.end());
}

}  // namespace

bool WriteStageGameFolder(const std::string& dir) {
  // Encode256G takes at most 256 colours, and 24 x 16 pixels give 8 reds, 8 greens and 4 blues,
  // just that many before the holes remove some. A larger `small` can make it fail; `wide` has far
  // more colours and goes to EncodeFull.
  const Image small = Sample(24, 16, true), wide = Sample(64, 48, false);
  std::vector<uint8_t> file;
  std::string error;
  bool ok = EncodeFull(wide, &file, &error) && Save(dir, "QGD/BG.QGP", file);
  ok = ok && Encode256G(small, &file, &error) && Save(dir, "QGD/CHR.QGP", file);
  ok = ok && EncodePacked(small, true, {{0, 0, 0, 0, 8, 8}, {8, 0, 8, 0, 8, 8}}, &file, &error) &&
       Save(dir, "QGD/PCK.QGP", file);
  ok = ok && Save(dir, "QGD/PNG.QGP", WrapPng(WritePng(small, true), kDefaultWrapKey, {}));
  ok = ok && Save(dir, "QGD/MSK.QGP", EncodeMask(small));
  ok = ok && Save(dir, "DATA/RULE.BMP", RuleImage(32, 24, 24)) && Save(dir, "DATA/FLAT.BMP", RuleImage(8, 0, 0));
  const sound::Pcm tone = sound::MakeTone(22050, 1, 800, 440.0, 6000.0);
  ok = ok && Save(dir, "SE/SE01.WAV", sound::WritePcmWave(tone, 16));
  ok = ok && Save(dir, "WMSC/BGM01.OGG", sound::WritePcmWave(sound::MakeTone(22050, 2, 3000, 220.0, 6000.0), 16));
  // The empty file is there so that Save creates the ISF folder.
  ok = ok && Save(dir, "ISF/.keep", {});
  return ok;
}

bool WriteResourceSeeds(const std::string& target, const std::string& dir) {
  const Image small = Sample(7, 5, true), wide = Sample(33, 4, false);
  std::vector<uint8_t> file;
  std::string error;
  // With `ok &=` the later seeds are still written after one fails, and the result is then false.
  // Inside a line, `&&` skips Save when its encoder fails.
  bool ok = true;
  if (target == "archive_directory") {
    // Names are out of order, and A-B.X and A.X sort differently by whole name ('-' comes before
    // '.') than by stem. NOEXT has neither extension nor data.
    std::vector<PackEntry> entries = {{"BG01.ABC", {1, 2, 3}}, {"A-B.X", {4}}, {"A.X", {5, 6}}, {"NOEXT", {}}};
    ok &= Save(dir, "vh2", PackArchive(entries, ArchiveKind::Vh2));
    ok &= Save(dir, "old", PackArchive(entries, ArchiveKind::Old));
    ok &= Save(dir, "one", PackArchive({{"ONLY", {9}}}, ArchiveKind::Vh2));
  } else if (target == "picture_tagged") {
    ok &= Encode256G(small, &file, &error) && Save(dir, "256g", file);
    // Rows repeating every 3, 5, 6 and 7 bytes: matches of those short distances.
    for (int period : {3, 5, 6, 7}) {
      std::vector<uint8_t> indices(64 * 12);
      // The count runs on over row ends: with period 3 the first row starts 1, 2, 3 and the second
      // starts at 64 % 3 + 1 = 2.
      for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % period + 1);
      ok &= Save(dir, "256g-period" + std::to_string(period), Encode256GIndexed(64, 12, indices, {{0, 0, 0}, {9, 8, 7}}));
    }
    ok &= EncodeFull(small, &file, &error) && Save(dir, "full", file);
    ok &= EncodeFull(wide, &file, &error) && Save(dir, "full-wide", file);
  } else if (target == "picture_in_archive") {
    ok &= Encode256G(small, &file, &error) && Save(dir, "256g", file);
    ok &= EncodeFull(wide, &file, &error) && Save(dir, "full", file);
    ok &= EncodePacked(small, true, {{1, 2, 3, 4, 5, 6}}, &file, &error) && Save(dir, "packed", file);
    ok &= Save(dir, "png", WrapPng(WritePng(small, true), kDefaultWrapKey, {}));
    ok &= Save(dir, "mask", EncodeMask(small));
  } else if (target == "archive_set") {
    // Volumes in the target's order: ARC, ARC1, ARC.US, ARC2.US, arc7, then loose files.
    const std::vector<PackEntry> base = {{"BG01.ABC", {1, 2, 3}}, {"A.X", {4}}, {"SHARED", {5}}};
    const std::vector<PackEntry> later = {{"SHARED", {6, 6}}, {"NEW.BIN", {7}}};
    std::vector<uint8_t> all, two;
    // An archive's position decides which volume it stands for. SHARED is {5} in the first and {6,
    // 6} in the next two, and A.X is 4 or 9, so the bytes found tell which volume supplied them.
    for (const auto& v : {PackArchive(base, ArchiveKind::Vh2), PackArchive(later, ArchiveKind::Old),
                          PackArchive(later, ArchiveKind::Vh2), PackArchive({{"LANG", {8}}}, ArchiveKind::Old),
                          PackArchive({{"A.X", {9}}}, ArchiveKind::Vh2)})
      AppendVolume(all, v);
    all.insert(all.end(), {'l', 'o', 'o', 's', 'e'});
    ok &= Save(dir, "five-volumes", all);
    AppendVolume(two, PackArchive(base, ArchiveKind::Old));
    // The zero length fills the place of ARC1; without it the next archive would be taken for ARC1
    // and not ARC.US.
    AppendVolume(two, {});
    AppendVolume(two, PackArchive(later, ArchiveKind::Vh2));
    ok &= Save(dir, "language-only", two);
  } else if (target == "archive_entries") {
    const sound::Pcm tone = sound::MakeTone(22050, 1, 300, 440.0, 6000.0);
    const std::vector<uint8_t> wave = sound::WritePcmWave(tone, 16);
    const std::vector<uint8_t> story = scn::Assemble("SetVariable 1, 5\nIncVariable 1\nEnd").file;
    ok &= Save(dir, "scenario-and-sound", PackArchive({{"START.ISF", story}, {"SE01.WAV", wave}}, ArchiveKind::Vh2));
    ok &= Save(dir, "sizes-past-the-file", StretchedArchive({{"A.WAV", wave}, {"Z.ISF", story}}, 1, 0xF0FFFFFFu));
    ok &= Save(dir, "ogg", PackArchive({{"SE02.OGG", sound::WriteOggVorbis(tone)}}, ArchiveKind::Old));
  } else if (target == "picture_mask") {
    ok &= Save(dir, "mask", EncodeMask(small));
  } else if (target == "picture_packed") {
    ok &= EncodePacked(small, true, {{1, 2, 3, 4, 5, 6}}, &file, &error) && Save(dir, "alpha-cells", file);
    ok &= EncodePacked(wide, false, {}, &file, &error) && Save(dir, "plain", file);
  } else if (target == "picture_wrapped_png") {
    ok &= Save(dir, "rgba", WrapPng(WritePng(small, true), kDefaultWrapKey, {{1, 2, 3, 4, 5, 6}}));
    ok &= Save(dir, "rgb", WrapPng(WritePng(wide, false), kDefaultWrapKey, {}));
    ok &= Save(dir, "grey", WrapPng(WritePng(wide, false, true), {}, {}));
  } else if (target == "qad_file") {
    // Two layers over a small sheet, one saving its background, with a random frame.
    QadFile qad;
    qad.layers = {{0, 1, 10, 20, 4, 3, {{0, 0, 30, false}, {3, 1, 0, true}}}, {0, 0, 630, 470, 7, 5, {{0, 0, 17, true}}}};
    ok &= EncodeFull(small, &qad.sheet, &error) && WriteQad(qad, &file, &error) && Save(dir, "two-layers", file);
    qad.layers.assign(18, qad.layers[0]);
    ok &= Encode256G(small, &qad.sheet, &error) && WriteQad(qad, &file, &error) && Save(dir, "surplus", file);
  } else if (target == "cursor_file") {
    ok &= Save(dir, "still", WriteCursor({{small, 8, 2, 1}, {wide, 32, 0, 0}}));
    ok &= Save(dir, "mono", WriteCursor({{small, 1, 0, 0}}));
    AnimatedCursor animated;
    animated.frames = {WriteCursor({{small, 24, 1, 1}}), WriteCursor({{small, 4, 1, 1}}, 1)};
    animated.rates = {3, 0, 6};
    // Three steps over two frames, the first frame shown twice. In an animated cursor the rates
    // belong to steps, hence three of them.
    animated.sequence = {0, 1, 0};
    ok &= Save(dir, "animated", WriteAnimatedCursor(animated));
  } else {
    return false;
  }
  return ok;
}

}  // namespace tool
