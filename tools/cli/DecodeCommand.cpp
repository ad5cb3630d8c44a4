// veltharn-tool decode: a picture read by the engine's own loader, written as a PNG, with one
// line telling its size, its transparency and its cell table.
#include <cstdio>
#include <string>
#include <vector>

#include "resource/PictureArchive.h"
#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/PictureEncoders.h"

namespace {

// Loads a picture through the engine's own loader, prints one line about it and writes it as a
// PNG. With two arguments the source is a single file, with four it is an entry of an archive in a
// folder; both ways end in one surface, which Describe reports and ToImage turns into RGBA pixels.
// A surface of 8 bits per pixel takes its own path throughout, since its values are data and not
// colours.
void Describe(const CSurface& s) {
  // The depth is tested first, so an 8-bit picture is reported as such whatever its other
  // properties. Alpha comes before the mask.
  const char* transparency = s.bitDepth == 8 ? "8-bit"
                             : s.hasAlpha    ? (s.AlphaPlane() ? "alpha" : "alpha-without-plane")
                             : s.HasMask()   ? "mask"
                                             : "opaque";
  // The count ends at the last cell with a non-zero field, so gaps are kept: with cells 0 and 2 in
  // use it is 3, and cell 1 is printed as zeros.
  int cells = 0;
  for (int i = 0; i < CSurface::kCellCount; ++i) {
    const PictureCell& c = s.cells[i];
    if (c.destX | c.destY | c.srcX | c.srcY | c.width | c.height) cells = i + 1;
  }
  std::printf("width %d height %d %s cells %d", s.Width(), s.Height(), transparency, cells);
  for (int i = 0; i < cells; ++i) {
    const PictureCell& c = s.cells[i];
    std::printf(" %d,%d,%d,%d,%d,%d", c.destX, c.destY, c.srcX, c.srcY, c.width, c.height);
  }
  std::printf("\n");
}

// Alpha comes from the plane when there is one; otherwise a set mask bit gives 0, fully
// transparent, and a clear one 255.
tool::Image ToImage(const CSurface& s) {
  tool::Image im;
  im.width = s.Width();
  im.height = s.Height();
  im.rgba.resize(static_cast<size_t>(im.width) * im.height * 4);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      uint8_t* p = im.At(x, y);
      if (s.bitDepth == 8) {
        // Mask pictures: the pixel values are the data; written as grey.
        p[0] = p[1] = p[2] = s.ColourRow(y)[x];
        p[3] = 255;
        continue;
      }
      // Red is in the high byte of the three, so 0x203040 is split into 0x20, 0x30 and 0x40.
      const uint32_t rgb = s.PixelRGB(x, y);
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
      if (s.hasAlpha && s.AlphaPlane()) p[3] = s.AlphaPlane()[static_cast<size_t>(y) * im.width + x];
      else p[3] = s.MaskBit(x, y) ? 0 : 255;
    }
  return im;
}

int Run(const std::vector<std::string>& argsIn) {
  // The flag may stand anywhere; it is taken out first because the number of remaining arguments
  // chooses the form of the command.
  bool mask = false;
  std::vector<std::string> args;
  for (const std::string& a : argsIn) {
    if (a == "--mask") mask = true;
    else args.push_back(a);
  }
  std::unique_ptr<CSurface> surface;
  std::string out;
  if (args.size() == 2) {
    // A single picture file, read as the archive reads an entry.
    std::vector<uint8_t> bytes;
    if (!tool::ReadFile(args[0], &bytes)) {
      std::fprintf(stderr, "decode: cannot read %s\n", args[0].c_str());
      return 1;
    }
    CPictureLoader loader;
    auto file = CArchiveFile::FromMemory(bytes.data(), bytes.size());
    if (mask) {
      surface = loader.LoadMaskPicture(*file);
    } else {
      surface = loader.LoadTaggedPicture(*file);
      // A loader that gave up may have read part of the file, so each further try starts again
      // from position 0. The order counts: the first loader to return a surface wins.
      if (!surface) file->SeekTo(0), surface = loader.LoadPackedPicture(*file);
      if (!surface) file->SeekTo(0), surface = loader.LoadWrappedPng(*file);
    }
    out = args[1];
  } else if (args.size() == 4) {
    CPictureArchive archive;
    archive.Open(args[0] + "/", args[1], "QGP");
    surface = mask ? archive.LoadMaskPicture(args[2]) : archive.LoadPicture(args[2], true);
    out = args[3];
  } else {
    std::fprintf(stderr, "usage: veltharn-tool decode [--mask] (PICTURE | FOLDER BASE NAME) OUT.png\n");
    return 2;
  }
  if (!surface) {
    std::fprintf(stderr, "decode: not a picture the loader reads\n");
    return 1;
  }
  // The line is printed before the PNG is written, so it appears even when the output cannot be
  // created.
  Describe(*surface);
  if (!tool::WriteFile(out, tool::WritePng(ToImage(*surface), surface->bitDepth != 8, surface->bitDepth == 8))) {
    std::fprintf(stderr, "decode: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

tool::CommandRegistrar reg({"decode", "[--mask] (PICTURE | FOLDER BASE NAME) OUT.png  decode a picture", Run});

}  // namespace
