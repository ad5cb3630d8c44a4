// Small valid files of every kind, made by the encoders, as starting points for fuzzing.
#include "tools/lib/ResourceSeeds.h"

#include <vector>

#include "tools/lib/AnimationWriter.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/CursorWriter.h"
#include "tools/lib/PictureEncoders.h"

namespace tool {
namespace {

Image Sample(int w, int h, bool alphaHoles) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = im.At(x, y);
      p[0] = static_cast<uint8_t>((x / 3) * 40);
      p[1] = static_cast<uint8_t>((y / 2) * 60);
      p[2] = static_cast<uint8_t>(((x + y) % 4) * 50);
      p[3] = alphaHoles && (x + y) % 5 == 0 ? 0 : 255;
    }
  return im;
}

bool Save(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  return WriteFile(dir + "/" + name, bytes);
}

}  // namespace

bool WriteResourceSeeds(const std::string& target, const std::string& dir) {
  const Image small = Sample(7, 5, true), wide = Sample(33, 4, false);
  std::vector<uint8_t> file;
  std::string error;
  bool ok = true;
  if (target == "archive_directory") {
    std::vector<PackEntry> entries = {{"BG01.ABC", {1, 2, 3}}, {"A-B.X", {4}}, {"A.X", {5, 6}}, {"NOEXT", {}}};
    ok &= Save(dir, "vh2", PackArchive(entries, ArchiveKind::Vh2));
    ok &= Save(dir, "old", PackArchive(entries, ArchiveKind::Old));
    ok &= Save(dir, "one", PackArchive({{"ONLY", {9}}}, ArchiveKind::Vh2));
  } else if (target == "picture_tagged") {
    ok &= Encode256G(small, &file, &error) && Save(dir, "256g", file);
    ok &= EncodeFull(small, &file, &error) && Save(dir, "full", file);
    ok &= EncodeFull(wide, &file, &error) && Save(dir, "full-wide", file);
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
    animated.sequence = {0, 1, 0};
    ok &= Save(dir, "animated", WriteAnimatedCursor(animated));
  } else {
    return false;
  }
  return ok;
}

}  // namespace tool
