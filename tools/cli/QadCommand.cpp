// veltharn-tool qad: an animation file read by the engine's own reader: its layers, their
// frames and the size of its cell sheet, or the reader's reason for refusing it.
#include <cstdio>
#include <string>
#include <vector>

#include "resource/AnimationFile.h"
#include "resource/PictureArchive.h"
#include "stage/AnimationSet.h"
#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"

namespace {

// Loads an animation through the engine's picture loader and prints the templates it fills in. Run
// gets the file in one of two ways, from a loose file read into memory or from a named entry of a
// picture archive, and both end in Describe, whose result is the exit code. A missing sheet is the
// sign of failure, and the reason then comes from the read result.
int Describe(CArchiveFile& file, const std::string& what) {
  AnimationTemplates templates{};
  int records = 0;
  AnimationReadResult result = AnimationReadResult::Ok;
  std::unique_ptr<CSurface> sheet = CPictureLoader().LoadAnimation(file, templates, 0, &result, &records);
  if (!sheet) {
    std::fprintf(stderr, "qad: %s: %s\n", what.c_str(), AnimationReadReason(result));
    return 1;
  }
  // The file may state more layer records than there are template slots; the second number is
  // capped at the slot count.
  std::printf("layer records %d, %d used\n", records, records < kAnimationLayerCount ? records : kAnimationLayerCount);
  for (int k = 0; k < kAnimationLayerCount; ++k) {
    const AnimationTemplate& t = templates[static_cast<size_t>(k)];
    // Unfilled slots are skipped but k still counts them, so the printed layer numbers can have
    // gaps.
    if (!t.valid) continue;
    std::printf("layer %d: x %d y %d width %d height %d save-background %d frames %d\n", k, t.x, t.y, t.width,
                t.height, t.saveBackground, t.frameCount);
    for (int f = 0; f < t.frameCount; ++f) {
      const AnimationFrame& fr = t.frames[static_cast<size_t>(f)];
      std::printf("  frame %d: cell %d,%d duration %d random %d\n", f, fr.cellX, fr.cellY, fr.duration, fr.random);
    }
  }
  std::printf("sheet %dx%d\n", sheet->Width(), sheet->Height());
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1) {
    std::vector<uint8_t> bytes;
    if (!tool::ReadFile(args[0], &bytes)) {
      std::fprintf(stderr, "qad: cannot read %s\n", args[0].c_str());
      return 1;
    }
    // The buffer is declared before the file object and therefore outlives it.
    auto file = CArchiveFile::FromMemory(bytes.data(), bytes.size());
    return Describe(*file, args[0]);
  }
  if (args.size() == 3) {
    CPictureArchive archive;
    archive.Open(args[0] + "/", args[1], "QGP");
    // The entry the player opens for that name.
    const std::string entry = CAnimationSet::EntryName(args[2]);
    CArchiveFile* file = archive.OpenEntry(entry, true);
    if (!file) {
      std::fprintf(stderr, "qad: no entry %s in %s\n", entry.c_str(), args[1].c_str());
      return 1;
    }
    // The status is kept in a variable so that the entry is closed after Describe has finished
    // reading it, whether or not that succeeded.
    const int status = Describe(*file, args[2]);
    archive.CloseEntry();
    return status;
  }
  std::fprintf(stderr, "usage: veltharn-tool qad (FILE | FOLDER BASE NAME)\n");
  return 2;
}

tool::CommandRegistrar reg({"qad", "(FILE | FOLDER BASE NAME)  show an animation file's layers and frames", Run});

}  // namespace
